// SPDX-License-Identifier: MIT
// The disc's own bytes against what dvdauthor 0.7.2 and genisoimage 1.1.11 (Debian 12) wrote:
// the model is never under them, and over them by little.
#include "orvelane/plan/disc_filesystem.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace orvelane::plan {
namespace {

constexpr std::int64_t kSlackSectors = 12;

std::int64_t sectors(const Int128& bytes) {
  return static_cast<std::int64_t>(bytes / kSectorBytes);
}

struct ImageRow {
  const char* name;
  int files;
  std::int64_t measuredSectors;  // the image's less its files' sectors
};

// genisoimage -no-pad -iso-level 3 -J -joliet-long -udf, of files named
// "Film number N — ünïcode long name for test.mkv".
TEST(DiscFilesystem, DataImageAgainstGenisoimage) {
  const ImageRow rows[] = {{"one file", 1, 273},
                           {"two files", 2, 274},
                           {"ten files", 10, 282},
                           {"fifty files", 50, 329}};
  for (const ImageRow& row : rows) {
    SCOPED_TRACE(row.name);
    ImageFolder root;
    for (int i = 1; i <= row.files; ++i)
      root.files.push_back("Film number " + std::to_string(i) +
                           " — ünïcode long name for test.mkv");
    const std::int64_t model = sectors(filesystemBytes(ImageKind::Data, {&root, 1}));
    EXPECT_GE(model, row.measuredSectors);
    EXPECT_LE(model, row.measuredSectors + kSlackSectors);
  }
}

// genisoimage -no-pad -dvd-video -udf of dvdauthor's VIDEO_TS: with one title set, 304 sectors
// for a VOB of 1.8 MB and one of 59 MB alike; with two, 301 (its larger VIDEO_TS.IFO is padded
// less).
TEST(DiscFilesystem, DvdVideoImageAgainstGenisoimage) {
  struct Row {
    const char* name;
    std::vector<std::string> files;
    std::int64_t measuredSectors;
  };
  const std::vector<Row> rows{
      {"one title set",
       {"VIDEO_TS.IFO", "VIDEO_TS.BUP", "VTS_01_0.IFO", "VTS_01_0.BUP", "VTS_01_1.VOB"},
       304},
      {"two title sets",
       {"VIDEO_TS.IFO", "VIDEO_TS.BUP", "VTS_01_0.IFO", "VTS_01_0.BUP", "VTS_01_1.VOB",
        "VTS_02_0.IFO", "VTS_02_0.BUP", "VTS_02_1.VOB"},
       301}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const std::vector<ImageFolder> folders{
        {"", {}, {}}, {"AUDIO_TS", {}, {}}, {"VIDEO_TS", row.files, {}}};
    const std::int64_t model = sectors(filesystemBytes(ImageKind::DvdVideo, folders));
    EXPECT_GE(model, row.measuredSectors);
    EXPECT_LE(model, row.measuredSectors + kSlackSectors);
  }
}

// The same of "Grand film — 5 GiB.mkv" (5 GiB) and "small.mkv", with -allow-limited-size: 274.
TEST(DiscFilesystem, DataImageOfAFileOverFourGibibytes) {
  ImageFolder root{"", {"Grand film — 5 GiB.mkv", "small.mkv"}, {Int128(5) << 30, Int128(3000000)}};
  const std::int64_t model = sectors(filesystemBytes(ImageKind::Data, {&root, 1}));
  EXPECT_GE(model, 274);
  EXPECT_LE(model, 274 + kSlackSectors);
}

TEST(DiscFilesystem, DataImageCountsEachFourGibibyteSection) {
  ImageFolder small{"", {"a.mkv"}, {Int128(1000)}};
  ImageFolder large{"", {"a.mkv"}, {Int128(9) << 30}};
  // Three ISO 9660 records and three Joliet ones for the 9 GiB file: still one sector each.
  EXPECT_GE(filesystemBytes(ImageKind::Data, {&large, 1}),
            filesystemBytes(ImageKind::Data, {&small, 1}));
  ImageFolder many{"", {}, {}};
  for (int i = 0; i < 40; ++i) {
    many.files.push_back("film " + std::to_string(i) + ".mkv");
    many.fileBytes.push_back(Int128(9) << 30);
  }
  ImageFolder manySmall = many;
  manySmall.fileBytes.assign(40, Int128(1000));
  EXPECT_GT(filesystemBytes(ImageKind::Data, {&many, 1}),
            filesystemBytes(ImageKind::Data, {&manySmall, 1}));
}

struct IfoRow {
  const char* name;
  std::vector<DvdTitle> titles;
  std::int64_t measuredBytes;  // VIDEO_TS.IFO, .BUP, VTS_01_0.IFO and .BUP summed
};

// dvdauthor's IFO and BUP files for PAL titles of 15-frame groups of pictures, each in a title
// set of its own, the chapters as given to it.
TEST(DiscFilesystem, IfoFilesAgainstDvdauthor) {
  const std::vector<IfoRow> rows{
      {"two titles of six seconds", {{6, 25, 15, 1}, {6, 25, 15, 1}}, 73728},
      {"twenty minutes and six seconds, five chapters", {{1200, 25, 15, 4}, {6, 25, 15, 1}}, 94208},
  };
  for (const IfoRow& row : rows) {
    SCOPED_TRACE(row.name);
    const Int128 model = dvdInfoFileBytes(row.titles);
    EXPECT_GE(model, row.measuredBytes);
    // The VOBUs are taken at twice the groups of pictures: a few sectors an hour.
    EXPECT_LE(model, row.measuredBytes + 12 * kSectorBytes);
  }
}

TEST(DiscFilesystem, ChaptersEveryFiveMinutes) {
  struct Row {
    std::int64_t seconds;
    const char* list;
  };
  const Row rows[] = {{7, "0"},
                      {300, "0"},
                      {301, "0,0:05:00"},
                      {3720,
                       "0,0:05:00,0:10:00,0:15:00,0:20:00,0:25:00,0:30:00,0:35:00,0:40:00,0:45:00,"
                       "0:50:00,0:55:00,1:00:00"}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.seconds);
    EXPECT_EQ(fiveMinuteChapterList(Rational(row.seconds)), row.list);
  }
}

TEST(DiscFilesystem, VobFilesAtMostAGibibyteEach) {
  EXPECT_EQ(dvdVobFiles(Int128(1000)), 1);
  EXPECT_EQ(dvdVobFiles(Int128(1) << 30), 2);
  EXPECT_EQ(dvdVobFiles(Int128(4700000000)), 5);
}

}  // namespace
}  // namespace orvelane::plan
