// SPDX-License-Identifier: MIT
// What only POSIX has: signals, and the child's process group.
#include <signal.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "orvelane/encoder/process.h"
#include "process_test_support.h"
#include "scripted_child.h"

namespace orvelane::encoder::testing {

namespace {

TEST(ProcessGroupTest, TheChildLeadsAGroupOfItsOwnThatTheTerminalsCtrlCMisses) {
  RecordedOutput recorded;
  pid_t child = 0, group = 0;
  recorded.onOut = [&](const std::string& line) {
    child = static_cast<pid_t>(std::stol(line.substr(6)));
    group = ::getpgid(child);
  };
  const ProcessEnd end = runProcess(thisProgram(), childArguments("sleep", {"child"}),
                                    recorded.output(), [&] { return child != 0; });
  EXPECT_EQ(end.how, ProcessEnd::How::Stopped);
  EXPECT_EQ(group, child);
  EXPECT_NE(group, ::getpgrp());
}

TEST(InterruptsTest, TheNotedSignalIsTheOneTheProgramEndsBy) {
  struct Row {
    int signal;
    const char* end;
  };
  for (const Row row : {Row{SIGINT, "signal Interrupt"}, Row{SIGTERM, "signal Terminated"}}) {
    SCOPED_TRACE(row.end);
    RecordedOutput recorded;
    recorded.onOut = [&](const std::string& line) {
      if (line.starts_with("child "))
        ::kill(static_cast<pid_t>(std::stol(line.substr(6))), row.signal);
    };
    const ProcessEnd end =
        runProcess(thisProgram(), childArguments("await-interrupt"), recorded.output(), never);
    ASSERT_EQ(recorded.out.size(), 2u);
    EXPECT_EQ(recorded.out[1], "noted");
    EXPECT_EQ(end.how, ProcessEnd::How::Failed);
    EXPECT_EQ(end.why, row.end);
  }
}

TEST(ProcessEndTest, AFileThatIsNoProgramFailsSayingWhy) {
  TemporaryFolder folder;
  writeNonProgram(folder.path(), "not-executable");
  const auto file = folder.path() / "not-executable";
  const ProcessEnd end = runProcess(file, {"not-executable"}, {}, never);
  EXPECT_EQ(end.how, ProcessEnd::How::Failed);
  EXPECT_EQ(end.why, file.string() + ": Permission denied");
}

}  // namespace

}  // namespace orvelane::encoder::testing
