// SPDX-License-Identifier: MIT
// The process layer, on whichever system the tests are built for, with this program as the child.
#include "orvelane/encoder/process.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "process_test_support.h"
#include "scripted_child.h"

namespace orvelane::encoder::testing {

namespace {

using How = ProcessEnd::How;

TEST(ProcessOutputTest, EachStreamComesLineByLineWholeAndInOrder) {
  RecordedOutput recorded;
  const ProcessEnd end =
      runProcess(thisProgram(), childArguments("lines"), recorded.output(), never);
  EXPECT_EQ(end.how, How::Done) << end.why;
  // "\r\n" split across two writes ends one line; a lone "\r" ends one; the last has no end.
  EXPECT_EQ(recorded.out, (std::vector<std::string>{"one", "two", "", "three"}));
  EXPECT_EQ(recorded.err, (std::vector<std::string>{"alpha", "beta", "gamma"}));
}

TEST(ProcessOutputTest, BothStreamsFloodedAtOnceAreReadToTheEnd) {
  RecordedOutput recorded;
  const ProcessEnd end =
      runProcess(thisProgram(), childArguments("flood"), recorded.output(), never);
  EXPECT_EQ(end.how, How::Done) << end.why;
  ASSERT_EQ(recorded.out.size(), static_cast<std::size_t>(kFloodLines));
  ASSERT_EQ(recorded.err.size(), static_cast<std::size_t>(kFloodLines));
  const std::string padding(90, '.');
  int outOfPlace = 0;
  for (int i = 0; i < kFloodLines; ++i) {
    const std::string number = std::to_string(i);
    outOfPlace += recorded.out[static_cast<std::size_t>(i)] != "out " + number + " " + padding;
    outOfPlace += recorded.err[static_cast<std::size_t>(i)] != "err " + number + " " + padding;
  }
  EXPECT_EQ(outOfPlace, 0);
}

TEST(ProcessOutputTest, ALineThatNeverEndsComesInPiecesOfAMebibyte) {
  RecordedOutput recorded;
  const ProcessEnd end =
      runProcess(thisProgram(), childArguments("endless-line"), recorded.output(), never);
  EXPECT_EQ(end.how, How::Done) << end.why;
  std::vector<std::size_t> sizes;
  bool onlyWhatWasWritten = true;
  for (const std::string& line : recorded.out) {
    sizes.push_back(line.size());
    onlyWhatWasWritten = onlyWhatWasWritten && line.find_first_not_of('x') == std::string::npos;
  }
  EXPECT_EQ(sizes, (std::vector<std::size_t>{1 << 20, 1 << 20, 1 << 19}));
  EXPECT_TRUE(onlyWhatWasWritten);
}

TEST(ProcessOutputTest, OutputNobodyListensToIsStillDrained) {
  const ProcessEnd end = runProcess(thisProgram(), childArguments("flood"), {}, never);
  EXPECT_EQ(end.how, How::Done) << end.why;
}

TEST(ProcessEndTest, ExitStatusSaysDoneOrFailed) {
  struct Row {
    const char* status;
    How how;
    const char* why;
  };
  const Row rows[] = {
      {"0", How::Done, ""},
      {"3", How::Failed, "status 3"},
      {"255", How::Failed, "status 255"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.status);
    const ProcessEnd end =
        runProcess(thisProgram(), childArguments("exit", {row.status}), {}, never);
    EXPECT_EQ(end.how, row.how);
    EXPECT_EQ(end.why, row.why);
  }
}

TEST(ProcessEndTest, MissingProgramFailsSayingWhy) {
  TemporaryFolder folder;
  const std::filesystem::path missing = folder.path() / "no-such-program";
  const ProcessEnd end = runProcess(missing, {"no-such-program"}, {}, never);
  EXPECT_EQ(end.how, How::Failed);
  EXPECT_EQ(end.why, pathText(missing) + ": " + notFoundMessage());
}

TEST(ProcessStopTest, StopEndsTheChildAndWhatItStarted) {
  RecordedOutput recorded;
  std::map<std::string, long> pids;
  recorded.onOut = [&](const std::string& line) {
    const auto space = line.find(' ');
    pids[line.substr(0, space)] = std::stol(line.substr(space + 1));
  };
  const auto stopAsked = std::chrono::steady_clock::now();
  auto stopWhenBothAreUp = [&] {
    return pids.count("child") == 1 && pids.count("grandchild") == 1;
  };
  const ProcessEnd end =
      runProcess(thisProgram(), childArguments("family"), recorded.output(), stopWhenBothAreUp);
  std::printf("stopped %lld ms after the child started\n",
              static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                         std::chrono::steady_clock::now() - stopAsked)
                                         .count()));
  EXPECT_EQ(end.how, How::Stopped) << end.why;
  ASSERT_EQ(pids.size(), 2u);
  EXPECT_TRUE(processEnds(pids["child"]));
  EXPECT_TRUE(processEnds(pids["grandchild"]));
}

// The child ends at once; the grandchild it leaves holds the pipes and would sleep on.
TEST(ProcessStopTest, WhatAChildLeavesBehindEndsWithIt) {
  RecordedOutput recorded;
  std::map<std::string, std::string> said;
  recorded.onOut = [&](const std::string& line) {
    const auto space = line.find(' ');
    said[line.substr(0, space)] = line.substr(space + 1);
  };
  const ProcessEnd end =
      runProcess(thisProgram(), childArguments("leave-grandchild"), recorded.output(), never);
  EXPECT_EQ(end.how, How::Done) << end.why;
  ASSERT_EQ(said.count("grandchild"), 1u);
  // Ended, not woken up after its sleep.
  EXPECT_NE(said["grandchild"], "woke");
  EXPECT_TRUE(processEnds(std::stol(said["grandchild"])));
}

TEST(ProcessStopTest, ChildThatIgnoresInterruptsIsStoppedAllTheSame) {
  RecordedOutput recorded;
  long child = 0;
  recorded.onOut = [&](const std::string& line) { child = std::stol(line.substr(6)); };
  const ProcessEnd end = runProcess(thisProgram(), childArguments("deaf"), recorded.output(),
                                    [&] { return child != 0; });
  EXPECT_EQ(end.how, How::Stopped) << end.why;
  EXPECT_TRUE(processEnds(child));
}

TEST(ProcessStopTest, ACallbackThatThrowsLeavesNoChildBehind) {
  long child = 0;
  const ProcessOutput output{[&](std::string_view line) {
                               child = std::stol(std::string(line.substr(6)));
                               throw std::runtime_error("the caller gave up");
                             },
                             {}};
  EXPECT_THROW(runProcess(thisProgram(), childArguments("sleep", {"child"}), output, never),
               std::runtime_error);
  ASSERT_NE(child, 0);
  EXPECT_TRUE(processEnds(child));
}

TEST(ProcessStopTest, StopNeverAskedForLetsTheChildEnd) {
  int asked = 0;
  const ProcessEnd end = runProcess(thisProgram(), childArguments("lines"), {}, [&] {
    ++asked;
    return false;
  });
  EXPECT_EQ(end.how, How::Done) << end.why;
  EXPECT_GT(asked, 0);
}

TEST(InterruptsTest, NotedCtrlCEndsTheProgramAsCtrlCWould) {
  RecordedOutput recorded;
  const ProcessEnd end =
      runProcess(thisProgram(), childArguments("interrupt-self"), recorded.output(), never);
  // Noted, not ended by: the child went on to say so, then ended as interrupted.
  EXPECT_EQ(recorded.out, std::vector<std::string>{"noted"});
  EXPECT_EQ(end.how, How::Failed);
  EXPECT_EQ(end.why, interruptedEnd());
}

// The child echoes its argv in hexadecimal; it runs from a folder whose name needs care too.
TEST(ProcessArgumentsTest, ArriveByteForByte) {
  const std::vector<std::string> arguments = {
      "a program's name",
      "--child",
      "echo",
      "plain",
      "two words",
      "",
      "tab\there",
      "say \"hi\"",
      "\"",
      "ends with a backslash\\",
      "C:\\Program Files\\",
      "back\\\\slashes\\\\\"quote",
      "\\\\server\\share",
      "new\nline",
      "Фильм «Ёлки» 1.mkv",
      "d'Artagnan",
      "[brackets] (and) {braces}",
      "%PATH% $HOME `date` * ? ; & | < >",
  };
  TemporaryFolder folder;
  const std::filesystem::path awkward =
      folder.path() / pathFromUtf8("Папка с пробелами [1] d'Artagnan");
  std::filesystem::create_directory(awkward);
  const std::filesystem::path copy = awkward / thisProgram().filename();
  std::filesystem::copy_file(thisProgram(), copy);
  RecordedOutput recorded;
  const ProcessEnd end = runProcess(copy, arguments, recorded.output(), never);
  EXPECT_EQ(end.how, How::Done) << end.why;
  ASSERT_EQ(recorded.out.size(), arguments.size());
  for (std::size_t i = 0; i < arguments.size(); ++i)
    EXPECT_EQ(recorded.out[i], hex(arguments[i])) << "argument " << i << ": " << arguments[i];
}

TEST(FindOnPathTest, FindsTheFirstProgramOfThatNameOnPath) {
  TemporaryFolder folder;
  const auto notAProgram = folder.path() / "not-a-program";
  const auto program = folder.path() / "program";
  for (const auto& made : {notAProgram, program})
    std::filesystem::create_directory(made);
  // Only the second folder's is a program one may run.
  writeNonProgram(notAProgram, "orvelane-probe");
  const auto probe = writeProgram(program, "orvelane-probe");
  std::filesystem::create_directory(notAProgram / "orvelane-folder");
  const ScopedPath path({folder.path() / "missing", notAProgram, program});

  const auto found = findOnPath("orvelane-probe");
  ASSERT_TRUE(found.has_value());
  EXPECT_TRUE(std::filesystem::equivalent(*found, probe)) << pathText(*found);
  EXPECT_FALSE(findOnPath("orvelane-folder").has_value());
  EXPECT_FALSE(findOnPath("orvelane-nowhere").has_value());
  EXPECT_FALSE(findOnPath("").has_value());
}

TEST(FindOnPathTest, TheRunningProgramsFolderComesFirstWhereAsked) {
  TemporaryFolder folder;
  const std::filesystem::path elsewhere = folder.path() / thisProgram().filename();
  std::filesystem::copy_file(thisProgram(), elsewhere);
  const ScopedPath path({folder.path()});
  const std::string name = pathText(thisProgram().stem());

  const auto onPath = findOnPath(name);
  ASSERT_TRUE(onPath.has_value());
  EXPECT_TRUE(std::filesystem::equivalent(*onPath, elsewhere)) << pathText(*onPath);
  const auto beside = findOnPath(name, ProgramFolder::SearchedFirst);
  ASSERT_TRUE(beside.has_value());
  EXPECT_TRUE(std::filesystem::equivalent(*beside, thisProgram())) << pathText(*beside);
}

}  // namespace

}  // namespace orvelane::encoder::testing

int main(int argc, char** argv) {
  if (orvelane::encoder::testing::isChildCall(argc, argv))
    return orvelane::encoder::testing::actAsChild();
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
