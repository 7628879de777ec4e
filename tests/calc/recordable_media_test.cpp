// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <boost/property_tree/json_parser.hpp>
#include <boost/property_tree/ptree.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "orvelane/calc/calc_command.h"
#include "orvelane/program/recordable_media.h"
#include "run_words.h"

namespace orvelane::calc {
namespace {

// Checks that a recordable medium's name stands for its exact capacity, from the lookup table up
// to the command's output. One table of names and sector counts drives both the direct lookups and
// whole runs of the command, which go through runWords. The runs show two uses of the capacity: a
// plan with a container may fill every byte, while the calculation without one works in whole MiB.
// The last test covers how the names are listed to the user.
struct Medium {
  const char* name;
  std::int64_t sectors;
};

// The capacities as the format books give them: a typo in the table shows here.
constexpr Medium kMedia[] = {
    {"dvd-r", 2'298'496},    {"DVD+R", 2'295'104},     {"dvd-r-dl", 4'171'712},
    {"dvd+r-dl", 4'173'824}, {"bd-r", 12'219'392},     {"Bd-R-Dl", 24'438'784},
    {"bd-r-tl", 48'878'592}, {"bd-r-ql", 62'500'864},  {"cd-r-74", 333'000},
    {"cd-r-80", 359'844},    {"dvd-rw", 2'298'496},    {"dvd+rw", 2'295'104},
    {"bd-re", 12'219'392},   {"bd-re-dl", 24'438'784}, {"bd-re-tl", 48'878'592},
};

TEST(RecordableMedia, NamesGiveTheirSectors) {
  for (const Medium& medium : kMedia) {
    SCOPED_TRACE(medium.name);
    // Some names in the table are in mixed case, such as "Bd-R-Dl", so this also holds the lookup
    // to ignoring case.
    EXPECT_EQ(program::mediumSectors(medium.name), medium.sectors);
  }
  // A medium added to the program without a row here fails on the count.
  EXPECT_EQ(std::size(kMedia), program::kRecordableMedia.size());
  // Near misses: a name has to match whole, so neither "cd-r" without its length nor "dvd-r-" with
  // a trailing hyphen is found.
  for (const char* unknown : {"dvd", "bd-xl", "dvd-r-", "", "cd-r"})
    EXPECT_FALSE(program::mediumSectors(unknown)) << unknown;
}

// With a container the disc is the medium's every byte; the window's calculation takes its
// whole MiB, and --check weighs the files against its bytes.
TEST(RecordableMedia, APlanFillsTheMediumsBytes) {
  const std::string film = "--container mkv --running-time 1:00:00 --frame-rate 25 --audio 192 ";
  for (const Medium& medium : kMedia) {
    SCOPED_TRACE(medium.name);
    const Outcome outcome = runWords("--disc " + std::string(medium.name) + " " + film + "--json");
    // Stops here on failure, since the output of a failed run may not parse as JSON.
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    std::istringstream text(outcome.out);
    boost::property_tree::ptree json;
    boost::property_tree::read_json(text, json);
    const std::int64_t bytes = medium.sectors * 2048;
    EXPECT_EQ(json.get<std::int64_t>("discBytes"), bytes);
    const auto planned = json.get<std::int64_t>("plannedBytes");
    // The plan may not exceed the disc, nor leave 1 % of it unused: for dvd-r it lies above
    // 4660246609 and at most at 4707319808 bytes.
    EXPECT_LE(planned, bytes);
    EXPECT_GT(planned, bytes * 99 / 100);
  }
  const Outcome explained = runWords("--disc dvd-r " + film + "--explain");
  EXPECT_NE(explained.out.find("Disc:             4707319808 bytes (2298496 sectors of 2048 "
                               "bytes)\n"),
            std::string::npos)
      << explained.out;

  const Outcome window = runWords("--disc dvd-r --running-time 1:00:00 --audio 192 --json");
  ASSERT_EQ(window.status, 0) << window.err;
  // 4707319808 bytes are 4489.25 MiB, and the fraction is dropped. discBytes still reports the
  // full capacity.
  EXPECT_NE(window.out.find("\"discSize\":\"4489\""), std::string::npos) << window.out;
  EXPECT_NE(window.out.find("\"discBytes\":4707319808,"), std::string::npos) << window.out;
  EXPECT_EQ(runWords("--as-typed --disc dvd-r --running-time 1:00:00 --audio 192").out,
            runWords("--disc 4489 --running-time 1:00:00 --audio 192").out);
}

TEST(RecordableMedia, AnUnknownNameListsThem) {
  const Outcome outcome = runWords("--disc dvd-x --running-time 1");
  EXPECT_EQ(outcome.status, 2);
  // The text spans the end of one group of names and the start of the media, so it pins their
  // order as well.
  EXPECT_NE(outcome.err.find("bd-ql, dvd-r, dvd-rw, dvd+r"), std::string::npos) << outcome.err;
  EXPECT_NE(outcome.err.find("cd-r-80)"), std::string::npos) << outcome.err;
  const Outcome help = runWords("--help");
  EXPECT_NE(help.out.find("  dvd-r      2298496 sectors  DVD-R\n"), std::string::npos) << help.out;
}

}  // namespace
}  // namespace orvelane::calc
