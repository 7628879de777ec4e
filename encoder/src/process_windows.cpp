// SPDX-License-Identifier: MIT
#include <windows.h>

#include <atomic>
#include <cstdio>
#include <cwctype>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "orvelane/encoder/process.h"
#include "orvelane/encoder/windows_command_line.h"
#include "output_lines.h"

namespace orvelane::encoder {

namespace {

constexpr DWORD kWaitMilliseconds = 100;
// How long the pipes are still read once the child and its job are gone, for a process that
// broke away from the job with them open.
constexpr ULONGLONG kDrainAfterEndMilliseconds = 2000;
// The exit status of what is ended by its job; the result says Stopped either way.
constexpr UINT kStoppedStatus = 1;

class Handle {
 public:
  Handle() = default;
  explicit Handle(HANDLE handle) : handle_(handle == INVALID_HANDLE_VALUE ? nullptr : handle) {}
  Handle(Handle&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}
  Handle& operator=(Handle&& other) noexcept {
    reset(std::exchange(other.handle_, nullptr));
    return *this;
  }
  ~Handle() { reset(); }
  HANDLE get() const { return handle_; }
  explicit operator bool() const { return handle_ != nullptr; }
  void reset(HANDLE handle = nullptr) {
    if (handle_ != nullptr) ::CloseHandle(handle_);
    handle_ = handle;
  }

 private:
  HANDLE handle_ = nullptr;
};

std::optional<std::wstring> widen(std::string_view utf8) {
  if (utf8.empty()) return std::wstring();
  const int size = ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(),
                                         static_cast<int>(utf8.size()), nullptr, 0);
  if (size <= 0) return std::nullopt;
  std::wstring wide(static_cast<std::size_t>(size), L'\0');
  ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), static_cast<int>(utf8.size()),
                        wide.data(), size);
  return wide;
}

std::string narrow(std::wstring_view wide) {
  if (wide.empty()) return {};
  const int size = ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()),
                                         nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<std::size_t>(size > 0 ? size : 0), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), utf8.data(), size,
                        nullptr, nullptr);
  return utf8;
}

std::string systemMessage(DWORD error) {
  wchar_t text[512];
  const DWORD length =
      ::FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error,
                       0, text, static_cast<DWORD>(std::size(text)), nullptr);
  std::wstring message(text, length);
  while (!message.empty() && (std::iswspace(message.back()) != 0 || message.back() == L'.'))
    message.pop_back();
  return message.empty() ? "error " + std::to_string(error) : narrow(message);
}

std::string failedWith(const std::filesystem::path& executable, const std::string& why) {
  return narrow(executable.native()) + ": " + why;
}

bool isBatchFile(const std::filesystem::path& file) {
  std::wstring extension = file.extension().native();
  for (wchar_t& c : extension)
    c = static_cast<wchar_t>(std::towlower(c));
  return extension == L".bat" || extension == L".cmd";
}

// One of the child's output streams: a named pipe read with overlapped I/O, so that one thread
// waits on both streams and the child at once, and no stream fills up while the other is read.
class OutputPipe {
 public:
  OutputPipe() = default;
  OutputPipe(const OutputPipe&) = delete;
  OutputPipe& operator=(const OutputPipe&) = delete;
  ~OutputPipe() { close(); }

  // Makes the pipe and the end the child writes to, which it inherits.
  bool open(Handle& childEnd) {
    static std::atomic<unsigned> made{0};
    const std::wstring name = L"\\\\.\\pipe\\orvelane-process-" +
                              std::to_wstring(::GetCurrentProcessId()) + L"-" +
                              std::to_wstring(made++);
    pipe_.reset(::CreateNamedPipeW(
        name.c_str(), PIPE_ACCESS_INBOUND | FILE_FLAG_OVERLAPPED | FILE_FLAG_FIRST_PIPE_INSTANCE,
        PIPE_TYPE_BYTE | PIPE_READMODE_BYTE | PIPE_WAIT | PIPE_REJECT_REMOTE_CLIENTS, 1, 0,
        sizeof buffer_, 0, nullptr));
    if (!pipe_) return false;
    SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    childEnd.reset(::CreateFileW(name.c_str(), GENERIC_WRITE | FILE_READ_ATTRIBUTES, 0,
                                 &inheritable, OPEN_EXISTING, 0, nullptr));
    event_.reset(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
    return childEnd && event_;
  }

  bool isOpen() const { return static_cast<bool>(pipe_); }
  bool hasRead() const {
    return reading_ && ::WaitForSingleObject(event_.get(), 0) == WAIT_OBJECT_0;
  }
  HANDLE event() const { return event_.get(); }

  // Asks for the next bytes; the event fires when they come or the stream ends.
  void startRead() {
    overlapped_ = OVERLAPPED{};
    overlapped_.hEvent = event_.get();
    if (::ReadFile(pipe_.get(), buffer_, sizeof buffer_, nullptr, &overlapped_) != 0 ||
        ::GetLastError() == ERROR_IO_PENDING) {
      reading_ = true;
      return;
    }
    // ERROR_BROKEN_PIPE: every writer is gone.
    close();
  }

  // Once the event fired: hands the bytes on and asks for more, or closes at the stream's end.
  void finishRead(OutputLines& lines) {
    reading_ = false;
    DWORD got = 0;
    if (::GetOverlappedResult(pipe_.get(), &overlapped_, &got, FALSE) == 0) {
      close();
      return;
    }
    lines.take(std::string_view(buffer_, got));
    startRead();
  }

  void close() {
    if (reading_) {
      ::CancelIoEx(pipe_.get(), &overlapped_);
      DWORD got = 0;
      ::GetOverlappedResult(pipe_.get(), &overlapped_, &got, TRUE);
      reading_ = false;
    }
    pipe_.reset();
  }

 private:
  Handle pipe_, event_;
  OVERLAPPED overlapped_{};
  bool reading_ = false;
  char buffer_[65536];
};

// A job that ends every process in it when its last handle closes: when we end, however we end,
// the child and all it started end too.
Handle makeJob() {
  Handle job(::CreateJobObjectW(nullptr, nullptr));
  if (!job) return job;
  JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
  limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
  if (::SetInformationJobObject(job.get(), JobObjectExtendedLimitInformation, &limits,
                                sizeof limits) == 0)
    job.reset();
  return job;
}

// The handles the child inherits, and only those: another thread's child must not keep our
// pipes open.
class InheritedHandles {
 public:
  explicit InheritedHandles(std::vector<HANDLE> handles) : handles_(std::move(handles)) {
    SIZE_T size = 0;
    ::InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
    storage_ = std::make_unique<char[]>(size);
    list_ = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(storage_.get());
    if (::InitializeProcThreadAttributeList(list_, 1, 0, &size) == 0) {
      list_ = nullptr;
      return;
    }
    if (::UpdateProcThreadAttribute(list_, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, handles_.data(),
                                    handles_.size() * sizeof(HANDLE), nullptr, nullptr) == 0) {
      ::DeleteProcThreadAttributeList(list_);
      list_ = nullptr;
    }
  }
  ~InheritedHandles() {
    if (list_ != nullptr) ::DeleteProcThreadAttributeList(list_);
  }
  InheritedHandles(const InheritedHandles&) = delete;
  InheritedHandles& operator=(const InheritedHandles&) = delete;
  LPPROC_THREAD_ATTRIBUTE_LIST list() const { return list_; }

 private:
  std::vector<HANDLE> handles_;
  std::unique_ptr<char[]> storage_;
  LPPROC_THREAD_ATTRIBUTE_LIST list_ = nullptr;
};

ProcessEnd endOf(DWORD status) {
  if (status == 0) return {};
  // An NTSTATUS (0xC0000005, an access violation) reads best as Windows writes it.
  if (status >= 0xC0000000) {
    char hex[16];
    std::snprintf(hex, sizeof hex, "0x%08lX", static_cast<unsigned long>(status));
    return {ProcessEnd::How::Failed, std::string("status ") + hex};
  }
  return {ProcessEnd::How::Failed, "status " + std::to_string(status)};
}

bool isFile(const std::filesystem::path& candidate) {
  std::error_code error;
  return std::filesystem::is_regular_file(candidate, error);
}

std::wstring environment(const wchar_t* name) {
  const DWORD size = ::GetEnvironmentVariableW(name, nullptr, 0);
  if (size == 0) return {};
  std::wstring value(size, L'\0');
  value.resize(::GetEnvironmentVariableW(name, value.data(), size));
  return value;
}

std::vector<std::wstring> split(const std::wstring& list) {
  std::vector<std::wstring> items;
  std::size_t start = 0;
  while (start <= list.size()) {
    std::size_t end = list.find(L';', start);
    if (end == std::wstring::npos) end = list.size();
    std::wstring item = list.substr(start, end - start);
    // A folder in PATH may be quoted.
    if (item.size() >= 2 && item.front() == L'"' && item.back() == L'"')
      item = item.substr(1, item.size() - 2);
    if (!item.empty()) items.push_back(item);
    start = end + 1;
  }
  return items;
}

// name as it is where it has an extension, else with each of PATHEXT's that runs without cmd.exe.
std::optional<std::filesystem::path> programIn(const std::filesystem::path& folder,
                                               const std::wstring& name,
                                               const std::vector<std::wstring>& extensions) {
  const std::filesystem::path plain = folder / name;
  if (plain.has_extension() && !isBatchFile(plain) && isFile(plain)) return plain;
  for (const std::wstring& extension : extensions) {
    std::filesystem::path candidate = folder / (name + extension);
    if (!isBatchFile(candidate) && isFile(candidate)) return candidate;
  }
  return std::nullopt;
}

}  // namespace

ProcessEnd runProcess(const std::filesystem::path& executable,
                      const std::vector<std::string>& arguments, const ProcessOutput& output,
                      const std::function<bool()>& stopRequested) {
  // CreateProcessW hands a batch file to cmd.exe, which splits its line by rules of its own.
  if (isBatchFile(executable))
    return {ProcessEnd::How::Failed, failedWith(executable, "a batch file is not run")};
  const auto line =
      windowsCommandLine(arguments.empty() ? std::vector{narrow(executable.native())} : arguments);
  if (!line) {
    return {ProcessEnd::How::Failed,
            failedWith(executable, "a program's name cannot hold a quote")};
  }
  auto wideLine = widen(*line);
  if (!wideLine)
    return {ProcessEnd::How::Failed, failedWith(executable, "an argument is not UTF-8")};

  OutputPipe out, err;
  Handle outChild, errChild;
  if (!out.open(outChild) || !err.open(errChild))
    return {ProcessEnd::How::Failed, "pipe: " + systemMessage(::GetLastError())};
  SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  Handle nothing(::CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                               &inheritable, OPEN_EXISTING, 0, nullptr));
  Handle job = makeJob();
  if (!nothing || !job) return {ProcessEnd::How::Failed, systemMessage(::GetLastError())};

  const InheritedHandles inherited({nothing.get(), outChild.get(), errChild.get()});
  STARTUPINFOEXW startup{};
  startup.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
  startup.StartupInfo.hStdInput = nothing.get();
  startup.StartupInfo.hStdOutput = outChild.get();
  startup.StartupInfo.hStdError = errChild.get();
  startup.lpAttributeList = inherited.list();
  // A console of its own without a window: none flashes up over the window program, and Ctrl-C
  // on ours reaches only us. Suspended until it is in the job, so that nothing it starts escapes.
  DWORD flags = CREATE_NO_WINDOW | CREATE_SUSPENDED;
  startup.StartupInfo.cb = sizeof startup.StartupInfo;
  if (inherited.list() != nullptr) {
    flags |= EXTENDED_STARTUPINFO_PRESENT;
    startup.StartupInfo.cb = sizeof startup;
  }
  PROCESS_INFORMATION started{};
  if (::CreateProcessW(executable.c_str(), wideLine->data(), nullptr, nullptr, TRUE, flags, nullptr,
                       nullptr, &startup.StartupInfo, &started) == 0) {
    return {ProcessEnd::How::Failed, failedWith(executable, systemMessage(::GetLastError()))};
  }
  Handle process(started.hProcess), thread(started.hThread);
  if (::AssignProcessToJobObject(job.get(), process.get()) == 0) {
    const DWORD error = ::GetLastError();
    ::TerminateProcess(process.get(), kStoppedStatus);
    return {ProcessEnd::How::Failed, "job: " + systemMessage(error)};
  }
  ::ResumeThread(thread.get());
  thread.reset();
  outChild.reset();
  errChild.reset();
  nothing.reset();

  OutputLines outLines(output.stdoutLine), errLines(output.stderrLine);
  out.startRead();
  err.startRead();
  bool stopping = false, ended = false;
  std::string lost;
  ULONGLONG readUntil = ~0ULL;
  while (!ended || out.isOpen() || err.isOpen()) {
    if (!ended && !stopping && stopRequested && stopRequested()) {
      // ffmpeg runs with -nostdin and has no console: it has no gentler stop to be asked for.
      ::TerminateJobObject(job.get(), kStoppedStatus);
      stopping = true;
    }
    if (ended && ::GetTickCount64() >= readUntil) break;
    HANDLE waits[3];
    DWORD count = 0;
    if (out.isOpen()) waits[count++] = out.event();
    if (err.isOpen()) waits[count++] = err.event();
    if (!ended) waits[count++] = process.get();
    if (::WaitForMultipleObjects(count, waits, FALSE, kWaitMilliseconds) == WAIT_FAILED) {
      lost = "wait: " + systemMessage(::GetLastError());
      ::TerminateJobObject(job.get(), kStoppedStatus);
      break;
    }
    // Each stream that has something, so that a busy one does not starve the other.
    if (out.hasRead()) out.finishRead(outLines);
    if (err.hasRead()) err.finishRead(errLines);
    if (!ended && ::WaitForSingleObject(process.get(), 0) == WAIT_OBJECT_0) {
      ended = true;
      // What it left behind goes with it, and lets go of the pipes.
      ::TerminateJobObject(job.get(), kStoppedStatus);
      readUntil = ::GetTickCount64() + kDrainAfterEndMilliseconds;
    }
  }
  outLines.finish();
  errLines.finish();
  ::WaitForSingleObject(process.get(), INFINITE);
  DWORD status = 0;
  ::GetExitCodeProcess(process.get(), &status);
  if (stopping) return {ProcessEnd::How::Stopped, {}};
  if (!lost.empty()) return {ProcessEnd::How::Failed, lost};
  return endOf(status);
}

std::optional<std::filesystem::path> findOnPath(const std::string& name,
                                                ProgramFolder programFolder) {
  const auto wideName = widen(name);
  if (!wideName || wideName->empty()) return std::nullopt;
  std::vector<std::wstring> extensions = split(environment(L"PATHEXT"));
  if (extensions.empty()) extensions = {L".COM", L".EXE"};
  if (wideName->find_first_of(L"\\/:") != std::wstring::npos) {
    const std::filesystem::path given(*wideName);
    return programIn(given.parent_path(), given.filename().native(), extensions);
  }
  if (programFolder == ProgramFolder::SearchedFirst) {
    std::wstring program(MAX_PATH, L'\0');
    DWORD length = 0;
    while ((length = ::GetModuleFileNameW(nullptr, program.data(),
                                          static_cast<DWORD>(program.size()))) == program.size())
      program.resize(program.size() * 2);
    program.resize(length);
    if (length > 0) {
      if (auto found =
              programIn(std::filesystem::path(program).parent_path(), *wideName, extensions))
        return found;
    }
  }
  for (const std::wstring& folder : split(environment(L"PATH"))) {
    if (auto found = programIn(folder, *wideName, extensions)) return found;
  }
  return std::nullopt;
}

std::string nullDevice() {
  return "NUL";
}

}  // namespace orvelane::encoder
