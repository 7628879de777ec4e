// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "bdmv_reading.h"
#include "orvelane/disc/bdmv_files.h"

namespace orvelane::disc {
namespace {

using testing::FileReader;

TEST(IndexFile, StartsTheFirstTitleAtOnceAndListsEveryTitle) {
  const Bytes bytes = indexFile(3);
  const FileReader file{bytes};
  EXPECT_EQ(file.text(0, 8), "INDX0200");
  EXPECT_EQ(file.u32(12), 0u);   // no extension data
  EXPECT_EQ(file.u32(40), 34u);  // AppInfoBDMV's length
  const std::size_t indexes = file.u32(8);
  EXPECT_EQ(indexes, 78u);
  EXPECT_EQ(file.u32(indexes), bytes.size() - indexes - 4);
  // First Playback, Top Menu, then the titles: each an HDMV movie object.
  const std::size_t firstPlay = indexes + 4, topMenu = firstPlay + 12;
  for (std::size_t at : {firstPlay, topMenu}) {
    EXPECT_EQ(file.u32(at) >> 30, 1u);      // HDMV
    EXPECT_EQ(file.u16(at + 4) >> 14, 0u);  // a movie
    EXPECT_EQ(file.u16(at + 6), 0u);        // the first title's movie object
  }
  EXPECT_EQ(file.u16(topMenu + 12), 3u);
  for (std::size_t title = 0; title < 3; ++title) {
    SCOPED_TRACE(title);
    const std::size_t at = topMenu + 14 + title * 12;
    EXPECT_EQ(file.u32(at) >> 30, 1u);
    EXPECT_EQ((file.u32(at) >> 28) & 3, 0u);  // a title search may reach it
    EXPECT_EQ(file.u16(at + 6), title);
  }
}

struct Command {
  std::uint32_t group, subGroup, option, destination;
};

std::vector<std::vector<Command>> movieObjects(const Bytes& bytes) {
  const FileReader file{bytes};
  EXPECT_EQ(file.text(0, 8), "MOBJ0200");
  EXPECT_EQ(file.u32(40), bytes.size() - 44);
  std::vector<std::vector<Command>> objects(file.u16(48));
  std::size_t at = 50;
  for (auto& object : objects) {
    const std::uint32_t commands = file.u16(at + 2);
    at += 4;
    for (std::uint32_t i = 0; i < commands; ++i, at += 12) {
      const std::uint32_t word = file.u32(at);
      EXPECT_EQ(word >> 29, 1u);        // one operand
      EXPECT_EQ((word >> 23) & 1, 1u);  // an immediate one
      object.push_back({(word >> 27) & 3, (word >> 24) & 7, (word >> 16) & 0xF, file.u32(at + 4)});
    }
  }
  EXPECT_EQ(at, bytes.size());
  return objects;
}

TEST(MovieObjectFile, EachTitlePlaysItsPlaylistThenGoesToTheNextAndTheLastBackToTheFirst) {
  struct Case {
    std::size_t titles;
    std::vector<std::uint32_t> next;
  };
  for (const Case& c : {Case{1, {1}}, Case{3, {2, 3, 1}}}) {
    SCOPED_TRACE(c.titles);
    const auto objects = movieObjects(movieObjectFile(c.titles));
    ASSERT_EQ(objects.size(), c.titles);
    for (std::size_t title = 0; title < c.titles; ++title) {
      ASSERT_EQ(objects[title].size(), 2u);
      const Command play = objects[title][0], jump = objects[title][1];
      // Branch group: sub-group 2 option 0 is PlayPL, sub-group 1 option 1 is JumpTitle.
      EXPECT_EQ(play.group, 0u);
      EXPECT_EQ(play.subGroup, 2u);
      EXPECT_EQ(play.option, 0u);
      EXPECT_EQ(play.destination, title + 1);
      EXPECT_EQ(jump.group, 0u);
      EXPECT_EQ(jump.subGroup, 1u);
      EXPECT_EQ(jump.option, 1u);
      EXPECT_EQ(jump.destination, c.next[title]);
    }
  }
}

TEST(PlaylistFile, HoldsOnePlayItemOverTheClipItsStreamTableAndItsChapters) {
  ClipScan clip = testing::clipOf(2, 1, 3);
  clip.streams[2].language = "fra";
  const std::vector<std::uint32_t> chapters = {63000, 63000 + 45000, 63000 + 90000};
  const Bytes bytes = playlistFile(clip, 7, chapters);
  const FileReader file{bytes};
  EXPECT_EQ(file.text(0, 8), "MPLS0200");
  EXPECT_EQ(file.u32(40), 14u);  // AppInfoPlayList's length
  EXPECT_EQ(file.u8(45), 1u);    // sequential playback
  const std::size_t list = file.u32(8), marks = file.u32(12);
  EXPECT_EQ(list, 58u);
  EXPECT_EQ(file.u32(16), 0u);
  EXPECT_EQ(file.u32(list), marks - list - 4);
  EXPECT_EQ(file.u16(list + 6), 1u);  // one play item
  EXPECT_EQ(file.u16(list + 8), 0u);  // no sub-path
  const std::size_t item = list + 10;
  EXPECT_EQ(file.u16(item), marks - item - 2);
  EXPECT_EQ(file.text(item + 2, 9), "00007M2TS");
  EXPECT_EQ(file.u16(item + 11) & 0xF, 1u);  // connection condition
  EXPECT_EQ(file.u32(item + 14), 63000u);    // IN_time, 45 kHz
  EXPECT_EQ(file.u32(item + 18), (126000u + 3 * 90000) / 2);
  const std::size_t table = item + 34;
  EXPECT_EQ(file.u16(table), marks - table - 2);
  EXPECT_EQ(file.u8(table + 4), 1u);  // video
  EXPECT_EQ(file.u8(table + 5), 2u);  // audio
  EXPECT_EQ(file.u8(table + 6), 1u);  // PG
  struct Entry {
    std::uint16_t pid;
    std::uint8_t coding, codes;
    const char* language;
  };
  const Entry entries[] = {{0x1011, 0x1B, 0x61, nullptr},
                           {0x1100, 0x81, 0x61, "eng"},
                           {0x1101, 0x81, 0x61, "fra"},
                           {0x1200, 0x90, 0, "fra"}};
  std::size_t at = table + 16;
  for (const Entry& entry : entries) {
    SCOPED_TRACE(entry.pid);
    EXPECT_EQ(file.u8(at), 9u);
    EXPECT_EQ(file.u8(at + 1), 1u);  // a stream of the play item's clip
    EXPECT_EQ(file.u16(at + 2), entry.pid);
    EXPECT_EQ(file.u8(at + 10), 5u);
    EXPECT_EQ(file.u8(at + 11), entry.coding);
    if (entry.coding != 0x90) {
      EXPECT_EQ(file.u8(at + 12), entry.codes);
    }
    if (entry.language != nullptr) {
      EXPECT_EQ(file.text(at + (entry.coding == 0x90 ? 12 : 13), 3), entry.language);
    }
    at += 16;
  }
  EXPECT_EQ(at, marks);
  EXPECT_EQ(file.u32(marks), bytes.size() - marks - 4);
  ASSERT_EQ(file.u16(marks + 4), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    const std::size_t mark = marks + 6 + i * 14;
    EXPECT_EQ(file.u8(mark + 1), 1u);  // an entry mark: a chapter
    EXPECT_EQ(file.u16(mark + 2), 0u);
    EXPECT_EQ(file.u32(mark + 4), chapters[i]);
    EXPECT_EQ(file.u16(mark + 8), 0xFFFFu);
  }
}

TEST(ClipInfoFile, DescribesTheStreamItsTimesItsStreamsAndItsEntryPoints) {
  ClipScan clip = testing::clipOf(1, 1, 0);
  // Entry points across a step of the coarse PTS (2^19 ticks) and of the coarse SPN (2^17).
  const std::uint64_t step = std::uint64_t{1} << 19;
  clip.entryPoints = {{step - 90000, 3, 100000},      {step - 1000, 5000, 140000},
                      {step + 300, 9000, 1500000},    {step + 90000, 131071, 20000},
                      {step + 180000, 131072, 20000}, {step + 270000, 262200, 20000}};
  clip.firstPts = clip.entryPoints.front().pts;
  clip.endPts = clip.entryPoints.back().pts + 3754;
  clip.sourcePackets = 300000;
  const Bytes bytes = clipInfoFile(clip);
  const FileReader file{bytes};
  EXPECT_EQ(file.text(0, 8), "HDMV0200");
  EXPECT_EQ(file.u32(40), 176u);
  EXPECT_EQ(file.u8(46), 1u);  // an AV stream
  EXPECT_EQ(file.u8(47), 1u);  // the main stream of a movie
  EXPECT_EQ(file.u32(52), 6000000u);
  EXPECT_EQ(file.u32(56), 300000u);
  EXPECT_EQ(file.u16(188), 30u);
  EXPECT_EQ(file.text(191, 4), "HDMV");

  const std::size_t sequence = file.u32(8);
  EXPECT_EQ(sequence % 4, 0u);
  EXPECT_EQ(file.u8(sequence + 5), 1u);
  EXPECT_EQ(file.u8(sequence + 10), 1u);
  EXPECT_EQ(file.u16(sequence + 12), 0x1011u);
  EXPECT_EQ(file.u32(sequence + 18), clip.firstPts / 2);
  EXPECT_EQ(file.u32(sequence + 22), clip.endPts / 2);

  const std::size_t program = file.u32(12);
  EXPECT_EQ(program % 4, 0u);
  EXPECT_EQ(file.u16(program + 10), 0x100u);
  ASSERT_EQ(file.u8(program + 12), 3u);
  const std::size_t streams = program + 14;
  EXPECT_EQ(file.u16(streams), 0x1011u);
  EXPECT_EQ(file.u8(streams + 2), 21u);
  EXPECT_EQ(file.u8(streams + 3), 0x1Bu);
  EXPECT_EQ(file.u8(streams + 4), 0x61u);    // 1080p, 23.976
  EXPECT_EQ(file.u8(streams + 5) >> 4, 3u);  // 16:9
  EXPECT_EQ(file.u16(streams + 24), 0x1100u);
  EXPECT_EQ(file.u8(streams + 27), 0x81u);
  EXPECT_EQ(file.u8(streams + 28), 0x61u);  // multi-channel, 48 kHz
  EXPECT_EQ(file.text(streams + 29, 3), "eng");
  EXPECT_EQ(file.u8(streams + 51), 0x90u);
  EXPECT_EQ(file.text(streams + 52, 3), "fra");

  const std::size_t cpi = file.u32(16);
  EXPECT_EQ(file.u16(cpi + 4) & 0xF, 1u);  // an EP_map
  const std::size_t map = cpi + 6;
  ASSERT_EQ(file.u8(map + 1), 1u);
  EXPECT_EQ(file.u16(map + 2), 0x1011u);
  const std::uint64_t counts = (std::uint64_t{file.u16(map + 4)} << 32) | file.u32(map + 6);
  EXPECT_EQ((counts >> 34) & 0xF, 1u);  // a video stream's
  const std::size_t coarseCount = (counts >> 18) & 0xFFFF, fineCount = counts & 0x3FFFF;
  // New coarse entries where the PTS crosses 2^19, and where the SPN crosses 2^17 twice.
  EXPECT_EQ(coarseCount, 4u);
  ASSERT_EQ(fineCount, clip.entryPoints.size());
  const std::size_t stream = map + file.u32(map + 10);
  const std::size_t fine = stream + file.u32(stream);
  // Each entry point back from its coarse and fine halves, as a player's reader joins them.
  for (std::size_t c = 0; c < coarseCount; ++c) {
    const std::size_t coarse = stream + 4 + c * 8;
    const std::uint32_t first = file.u32(coarse) >> 14;
    const std::uint32_t last =
        c + 1 < coarseCount ? file.u32(coarse + 8) >> 14 : static_cast<std::uint32_t>(fineCount);
    for (std::uint32_t f = first; f < last; ++f) {
      SCOPED_TRACE(f);
      const std::uint32_t word = file.u32(fine + std::size_t{f} * 4);
      const std::uint64_t pts =
          (std::uint64_t{(file.u32(coarse) & 0x3FFF) & ~1u} << 19) + (((word >> 17) & 0x7FF) << 9);
      const std::uint32_t spn = (file.u32(coarse + 4) & ~0x1FFFFu) + (word & 0x1FFFF);
      EXPECT_EQ(pts, clip.entryPoints[f].pts & ~std::uint64_t{0x1FF});
      EXPECT_EQ(spn, clip.entryPoints[f].spn);
      EXPECT_EQ(word >> 31, 0u);
    }
  }
  EXPECT_EQ((file.u32(fine) >> 28) & 7, 1u);      // under 128 KiB
  EXPECT_EQ((file.u32(fine + 4) >> 28) & 7, 2u);  // under 256 KiB
  EXPECT_EQ((file.u32(fine + 8) >> 28) & 7, 7u);  // 1.5 MB
  const std::size_t clipMark = file.u32(20);
  EXPECT_EQ(clipMark, fine + fineCount * 4);
  EXPECT_EQ(file.u32(clipMark), 0u);
  EXPECT_EQ(bytes.size(), clipMark + 4);
}

TEST(ChapterTimes, StartAtTheFilmAndKeepInsideIt) {
  ClipScan clip = testing::clipOf(1, 0, 0);
  clip.firstPts = 126000;              // 63000 at 45 kHz
  clip.endPts = 126000 + 700 * 90000;  // 700 s
  struct Case {
    const char* name;
    std::vector<double> seconds;
    std::vector<std::uint32_t> marks;
  };
  const std::uint32_t in = 63000;
  const std::vector<Case> cases = {
      {"none given", {}, {in}},
      {"every five minutes", {0, 300, 600}, {in, in + 300 * 45000, in + 600 * 45000}},
      {"the start left out", {300}, {in, in + 300 * 45000}},
      {"at and after the end", {300, 700, 800}, {in, in + 300 * 45000}},
      {"out of order and twice", {600, 300, 300, -5}, {in, in + 300 * 45000, in + 600 * 45000}},
      {"a fraction of a second", {1.5}, {in, in + 67500}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(chapterTimes(clip, c.seconds), c.marks);
  }
}

}  // namespace
}  // namespace orvelane::disc
