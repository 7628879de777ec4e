// SPDX-License-Identifier: MIT
#include "scripted_child.h"

#ifdef _WIN32
#include <windows.h>
// After windows.h, which they need.
#include <fcntl.h>
#include <io.h>
#include <shellapi.h>
#else
#include <signal.h>
#include <unistd.h>
#endif

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string_view>
#include <thread>

#include "orvelane/encoder/interrupts.h"
#include "orvelane/encoder/process.h"
#include "process_test_support.h"

namespace orvelane::encoder::testing {

namespace {

using namespace std::chrono_literals;

std::vector<std::string> childArgv;

long ownPid() {
#ifdef _WIN32
  return static_cast<long>(::GetCurrentProcessId());
#else
  return static_cast<long>(::getpid());
#endif
}

void write(std::FILE* stream, std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stream);
  std::fflush(stream);
}

void sleepLong() {
  std::this_thread::sleep_for(60s);
}

// A sleeper that shares our stdout, started outside any process layer of ours; says its id.
void startGrandchild() {
#ifdef _WIN32
  std::wstring line = L"grandchild --child quiet-sleep";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = ::GetStdHandle(STD_INPUT_HANDLE);
  startup.hStdOutput = ::GetStdHandle(STD_OUTPUT_HANDLE);
  startup.hStdError = ::GetStdHandle(STD_ERROR_HANDLE);
  PROCESS_INFORMATION started{};
  if (::CreateProcessW(thisProgram().c_str(), line.data(), nullptr, nullptr, TRUE, 0, nullptr,
                       nullptr, &startup, &started) == 0)
    std::exit(5);
  ::CloseHandle(started.hThread);
  ::CloseHandle(started.hProcess);
  const long grandchild = static_cast<long>(started.dwProcessId);
#else
  // A fork stays in our process group.
  const pid_t grandchild = ::fork();
  if (grandchild < 0) std::exit(5);
  if (grandchild == 0) {
    sleepLong();
    write(stdout, "grandchild woke\n");
    std::_Exit(0);
  }
#endif
  write(stdout, "grandchild " + std::to_string(grandchild) + "\n");
}

// Ctrl-C, as this program's own console or terminal would send it.
void interruptSelf() {
#ifdef _WIN32
  // CREATE_NO_WINDOW gives the child a console of its own, with no window: Ctrl-C on it reaches
  // this program alone.
  if (::GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0) == 0) {
    write(stdout, "no console " + std::to_string(::GetLastError()) + "\n");
    std::exit(4);
  }
#else
  ::raise(SIGINT);
#endif
}

void awaitInterrupt() {
  for (int waited = 0; waited < 3000 && !interrupted(); ++waited)
    std::this_thread::sleep_for(10ms);
  if (!interrupted()) std::exit(3);
  write(stdout, "noted\n");
  endAsInterrupted();
}

}  // namespace

bool isChildCall(int argc, char** argv) {
  if (argc < 3 || std::string_view(argv[1]) != "--child") return false;
#ifdef _WIN32
  // The wide command line, split as ffmpeg splits its own.
  int count = 0;
  wchar_t** wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
  for (int i = 0; i < count; ++i) {
    const std::wstring_view argument(wide[i]);
    std::string utf8(argument.size() * 4, '\0');
    utf8.resize(static_cast<std::size_t>(
        ::WideCharToMultiByte(CP_UTF8, 0, argument.data(), static_cast<int>(argument.size()),
                              utf8.data(), static_cast<int>(utf8.size()), nullptr, nullptr)));
    childArgv.push_back(utf8);
  }
  ::LocalFree(wide);
  // Bytes as they are, no "\r\n" for "\n".
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
#else
  childArgv.assign(argv, argv + argc);
#endif
  return true;
}

int actAsChild() {
  const std::string& mode = childArgv.at(2);
  if (mode == "lines") {
    // Line ends of every kind, some split across two writes.
    write(stdout, "one\r");
    write(stderr, "alpha\r");
    std::this_thread::sleep_for(50ms);
    write(stdout, "\ntwo\n\n");
    write(stderr, "beta\ngam");
    std::this_thread::sleep_for(50ms);
    write(stderr, "ma\n");
    write(stdout, "three");
    return 0;
  }
  if (mode == "flood") {
    const std::string padding(90, '.');
    for (int i = 0; i < kFloodLines; ++i) {
      std::fprintf(stdout, "out %d %s\n", i, padding.c_str());
      std::fprintf(stderr, "err %d %s\n", i, padding.c_str());
    }
    return 0;
  }
  if (mode == "endless-line") {
    // Two and a half MiB and no line end.
    const std::string mebibyte(std::size_t{1} << 20, 'x');
    write(stdout, mebibyte + mebibyte + mebibyte.substr(0, mebibyte.size() / 2));
    return 0;
  }
  if (mode == "exit") return std::atoi(childArgv.at(3).c_str());
  if (mode == "echo") {
    for (const std::string& argument : childArgv)
      write(stdout, hex(argument) + "\n");
    return 0;
  }
  if (mode == "sleep") {
    write(stdout, childArgv.at(3) + " " + std::to_string(ownPid()) + "\n");
    sleepLong();
    // Only a sleeper nobody ended gets to say this.
    write(stdout, childArgv.at(3) + " woke\n");
    return 0;
  }
  if (mode == "quiet-sleep") {
    sleepLong();
    write(stdout, "grandchild woke\n");
    return 0;
  }
  if (mode == "family") {
    startGrandchild();
    write(stdout, "child " + std::to_string(ownPid()) + "\n");
    sleepLong();
    return 0;
  }
  if (mode == "leave-grandchild") {
    startGrandchild();
    write(stdout, "child " + std::to_string(ownPid()) + "\n");
    return 0;
  }
  if (mode == "deaf") {
#ifndef _WIN32
    ::signal(SIGINT, SIG_IGN);
#endif
    write(stdout, "child " + std::to_string(ownPid()) + "\n");
    sleepLong();
    return 0;
  }
  if (mode == "interrupt-self") {
    noteInterrupts();
    interruptSelf();
    awaitInterrupt();
  }
  if (mode == "await-interrupt") {
    noteInterrupts();
    write(stdout, "child " + std::to_string(ownPid()) + "\n");
    awaitInterrupt();
  }
  if (mode == "keep-grandchild") {
    // Runs a sleeper through the process layer, which writes its id to a file, and waits.
    const auto end = runProcess(thisProgram(), childArguments("pid-file", {childArgv.at(3)}), {},
                                [] { return false; });
    return end.how == ProcessEnd::How::Done ? 0 : 6;
  }
  if (mode == "pid-file") {
    // Written whole under another name first, so that the test never reads half an id.
    const std::filesystem::path folder = pathFromUtf8(childArgv.at(3));
    std::ofstream(folder / "pid.tmp") << ownPid() << "\n";
    std::filesystem::rename(folder / "pid.tmp", folder / "pid");
    sleepLong();
    return 0;
  }
  return 2;
}

std::filesystem::path pathFromUtf8(const std::string& utf8) {
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

std::filesystem::path thisProgram() {
#ifdef _WIN32
  std::wstring path(32768, L'\0');
  path.resize(::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size())));
  return path;
#else
  return std::filesystem::read_symlink("/proc/self/exe");
#endif
}

std::vector<std::string> childArguments(const std::string& mode,
                                        const std::vector<std::string>& more) {
  std::vector<std::string> arguments{"scripted child", "--child", mode};
  arguments.insert(arguments.end(), more.begin(), more.end());
  return arguments;
}

bool processEnds(long pid) {
#ifdef _WIN32
  const HANDLE process = ::OpenProcess(SYNCHRONIZE, FALSE, static_cast<DWORD>(pid));
  if (process == nullptr) return true;
  const bool ended = ::WaitForSingleObject(process, 10000) == WAIT_OBJECT_0;
  ::CloseHandle(process);
  return ended;
#else
  // Gone, or a zombie that only waits for whoever adopted it to reap it.
  for (int waited = 0; waited < 1000; ++waited) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line)) return true;
    const auto afterName = line.rfind(')');
    if (afterName != std::string::npos && afterName + 2 < line.size() &&
        (line[afterName + 2] == 'Z' || line[afterName + 2] == 'X'))
      return true;
    std::this_thread::sleep_for(10ms);
  }
  return false;
#endif
}

}  // namespace orvelane::encoder::testing
