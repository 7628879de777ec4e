// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "orvelane/calc/calc_command.h"

namespace orvelane::calc {
namespace {

// Encoded files of given sizes, made on the spot (sparse: nothing is written).
class CheckTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ =
        std::filesystem::temp_directory_path() /
        ("orvelane-check-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
         "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(folder_);
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }

  std::string file(const std::string& name, std::uintmax_t bytes) {
    const std::filesystem::path path = folder_ / name;
    std::ofstream(path).close();
    std::filesystem::resize_file(path, bytes);
    return path.string();
  }

  static Outcome check(std::vector<std::string> arguments) { return run(arguments); }

  std::filesystem::path folder_;
};

std::string lineStarting(const std::string& text, const std::string& start) {
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);)
    if (line.starts_with(start)) return line;
  return {};
}

TEST_F(CheckTest, TheFilesAgainstTheDisc) {
  const std::string film = file("film.mkv", 4'000'000'000);
  const std::string extras = file("extras.mkv", 800'000'000);
  const struct {
    const char* name;
    std::vector<std::string> arguments;
    const char* line;  // of stdout
    const char* err;
    int status;
  } rows[] = {
      {"spare", {"--disc", "dvd", "--check", film}, "Spare:            666163200 bytes", "", 0},
      {"over",
       {"--disc", "dvd", "--check", film, extras},
       "Over by:          133836800 bytes = 2.87 % of the disc",
       "orvelane-calc: the files run over the disc by 133836800 bytes (2.87 % of it)\n",
       1},
      {"just full",
       {"--disc", "1", "--check", file("full", 1048576)},
       "Spare:            0 bytes",
       "",
       0},
      {"one byte over",
       {"--disc", "1", "--check", file("over", 1048577)},
       "Over by:          1 bytes = 0.00 % of the disc",
       "orvelane-calc: the files run over the disc by 1 bytes (0.00 % of it)\n",
       1},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    const Outcome outcome = check(row.arguments);
    EXPECT_EQ(lineStarting(outcome.out, std::string(row.line).substr(0, 6)), row.line);
    EXPECT_EQ(outcome.err, row.err);
    EXPECT_EQ(outcome.status, row.status);
  }
}

// With the films, each file is paired with one, in order, and read for what it holds: a count
// that differs is a usage error, and a file that is no film cannot be corrected from.
TEST_F(CheckTest, EachFileIsPairedWithAFilmAndRead) {
  const std::string one = file("one.mkv", 1000);
  const std::string two = file("two.mkv", 1000);
  const Outcome counts =
      check({"--disc", "dvd", "--running-time", "1:30:00", "--audio", "192", "--check", one, two});
  EXPECT_EQ(counts.status, 2);
  EXPECT_EQ(counts.err.substr(0, counts.err.find('\n')),
            "orvelane-calc: --check: 2 encoded files for 1 film: give one for each film, in the "
            "films' order");
  const Outcome notAFilm =
      check({"--disc", "dvd", "--running-time", "1:30:00", "--audio", "192", "--check", one});
  EXPECT_EQ(notAFilm.status, 1);
  // Read by the film reader, where the build has one.
  EXPECT_TRUE(notAFilm.err.starts_with(ORVELANE_MEDIA ? "orvelane-calc: " + one + ": "
                                                      : "orvelane-calc: this build cannot read"))
      << notAFilm.err;
  EXPECT_EQ(notAFilm.out, "");
}

TEST_F(CheckTest, WhatCannotBeCheckedIsSaid) {
  const Outcome missing = check({"--disc", "dvd", "--check", (folder_ / "gone.mkv").string()});
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.err,
            "orvelane-calc: " + (folder_ / "gone.mkv").string() + ": No such file or directory\n");
  const Outcome folder = check({"--disc", "dvd", "--check", folder_.string()});
  EXPECT_EQ(folder.status, 1);
  EXPECT_EQ(folder.err,
            "orvelane-calc: " + folder_.string() + ": not a file that an encode wrote\n");
  const Outcome split = check({"--disc", "dvd", "--split", "--check", file("a", 1)});
  EXPECT_EQ(split.status, 2);
  const Outcome noDisc = check({"--check", file("b", 1)});
  EXPECT_EQ(noDisc.status, 2);
}

}  // namespace
}  // namespace orvelane::calc
