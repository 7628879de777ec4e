// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <boost/property_tree/json_parser.hpp>
#include <boost/property_tree/ptree.hpp>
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

// The bitrate for a second encode: the first's, times the video the plan had room for over the
// video the first wrote (the files less the planned audio and overhead).
TEST_F(CheckTest, TheSecondEncodeCorrectsTheFirstByItsVideo) {
  const std::string film = file("film.mkv", 4'800'000'000);
  const Outcome outcome = check({"--disc", "dvd", "--running-time", "1:30:00", "--audio", "192",
                                 "--integer", "--json", "--check", film});
  EXPECT_EQ(outcome.status, 1);  // over the disc
  boost::property_tree::ptree json;
  std::istringstream text(outcome.out);
  boost::property_tree::read_json(text, json);
  // 1:30:00 at 192 + 2 Kbps is 5400 * 194 * 125 bytes besides the video; the plan's whole
  // 6398 Kbps over 5400 s is 4318650000 bytes of video.
  const std::int64_t other = 5400LL * 194 * 125;
  EXPECT_EQ(json.get<std::int64_t>("plannedVideoBytes"), 6398LL * 5400 * 125);
  EXPECT_EQ(json.get<std::int64_t>("writtenVideoBytes"), 4'800'000'000 - other);
  EXPECT_EQ(json.get<std::string>("firstEncodeKbps"), "6398");
  // 6398 * 4318650000 / 4669050000 = 5917.8..., rounded down as --integer asks.
  EXPECT_EQ(json.get<std::string>("secondEncode"), "5917");
  EXPECT_EQ(json.get<bool>("fits"), false);
  EXPECT_EQ(json.get<std::int64_t>("overBytes"), 4'800'000'000 - 4'666'163'200);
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
