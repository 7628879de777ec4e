// SPDX-License-Identifier: MIT
// What only Windows has: a command line to split, batch files, and the job its children live in.
#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "orvelane/encoder/process.h"
#include "orvelane/encoder/windows_command_line.h"
#include "process_test_support.h"
#include "scripted_child.h"

namespace orvelane::encoder::testing {

namespace {

std::wstring wide(const std::string& utf8) {
  return pathFromUtf8(utf8).native();
}

TEST(WindowsCommandLineTest, CommandLineToArgvWGivesTheArgumentsBack) {
  const std::vector<std::vector<std::string>> cases = {
      {R"(C:\Program Files\ffmpeg\ffmpeg.exe)", "-i", R"(C:\Фильмы\d'Artagnan [1].mkv)"},
      {"ffmpeg", "", R"(C:\a b\)", R"(\\server\share\)", R"(a\\"b)", "\"", "tab\there"},
      {R"(C:\a b\)", R"(say "hi" \)", R"(\")"},
  };
  for (const auto& arguments : cases) {
    SCOPED_TRACE(arguments.front());
    const auto line = windowsCommandLine(arguments);
    ASSERT_TRUE(line.has_value());
    int count = 0;
    wchar_t** split = ::CommandLineToArgvW(wide(*line).c_str(), &count);
    ASSERT_NE(split, nullptr);
    std::vector<std::string> back;
    for (int i = 0; i < count; ++i)
      back.push_back(pathText(split[i]));
    ::LocalFree(split);
    EXPECT_EQ(back, arguments) << *line;
  }
}

TEST(ProcessEndTest, ABatchFileIsNotRun) {
  TemporaryFolder folder;
  writeNonProgram(folder.path(), "script");
  const auto script = folder.path() / "script.bat";
  const ProcessEnd end = runProcess(script, {"script", "&", "calc"}, {}, never);
  EXPECT_EQ(end.how, ProcessEnd::How::Failed);
  EXPECT_EQ(end.why, pathText(script) + ": a batch file is not run");
}

// The intermediate program runs a sleeper through the process layer; when the intermediate is
// killed outright, as Task Manager would, the sleeper's job ends it too.
TEST(ProcessJobTest, AKilledParentTakesItsChildWithIt) {
  TemporaryFolder folder;
  const auto line =
      windowsCommandLine(childArguments("keep-grandchild", {pathText(folder.path())}));
  ASSERT_TRUE(line.has_value());
  std::wstring commandLine = wide(*line);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION started{};
  ASSERT_NE(::CreateProcessW(thisProgram().c_str(), commandLine.data(), nullptr, nullptr, FALSE,
                             CREATE_NO_WINDOW, nullptr, nullptr, &startup, &started),
            0);
  ::CloseHandle(started.hThread);

  const auto pidFile = folder.path() / "pid";
  for (int waited = 0; waited < 3000 && !std::filesystem::exists(pidFile); ++waited)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  DWORD grandchildId = 0;
  std::ifstream(pidFile) >> grandchildId;
  ASSERT_NE(grandchildId, 0u);
  const HANDLE grandchild = ::OpenProcess(SYNCHRONIZE, FALSE, grandchildId);
  ASSERT_NE(grandchild, nullptr);
  EXPECT_EQ(::WaitForSingleObject(grandchild, 0), static_cast<DWORD>(WAIT_TIMEOUT));

  ::TerminateProcess(started.hProcess, 9);
  EXPECT_EQ(::WaitForSingleObject(started.hProcess, 10000), WAIT_OBJECT_0);
  ::CloseHandle(started.hProcess);
  EXPECT_EQ(::WaitForSingleObject(grandchild, 10000), WAIT_OBJECT_0);
  ::CloseHandle(grandchild);
}

}  // namespace

}  // namespace orvelane::encoder::testing
