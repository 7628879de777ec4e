// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "bdmv_reading.h"
#include "orvelane/disc/bdmv_files.h"
#include "orvelane/disc/bdmv_sizes.h"
#include "orvelane/disc/bdmv_writer.h"
#include "synthetic_m2ts.h"

namespace orvelane::disc {
namespace {

namespace fs = std::filesystem;

TEST(BdmvSizes, CountEachFileAsItIsWritten) {
  struct Case {
    std::size_t audio, subtitles, chapters, entryPoints;
  };
  // From a film of no sound and one entry point to one of many streams, chapters and entry
  // points over several coarse steps.
  const Case cases[] = {{0, 0, 1, 1}, {1, 0, 1, 3}, {2, 1, 7, 40}, {4, 3, 30, 500}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::clipOf(0, 0, 0).streams.size() + c.audio + c.subtitles);
    const ClipScan clip = testing::clipOf(c.audio, c.subtitles, c.entryPoints);
    std::vector<std::uint32_t> marks(c.chapters);
    for (std::size_t i = 0; i < c.chapters; ++i)
      marks[i] = 63000 + static_cast<std::uint32_t>(i);
    const FilmCounts counts = filmCounts(clip, c.chapters, "Film");
    EXPECT_EQ(counts.audioStreams, c.audio);
    EXPECT_EQ(counts.subtitleStreams, c.subtitles);
    EXPECT_GE(counts.coarseEntries, 1u);
    EXPECT_EQ(playlistBytes(counts), playlistFile(clip, 1, marks).size());
    EXPECT_EQ(clipInfoBytes(counts), clipInfoFile(clip).size());
    // The bound from the film's length alone is never short of the real count.
    EXPECT_GE(coarseEntriesAtMost(counts.entryPoints, clip.endPts - clip.firstPts,
                                  std::uint64_t{clip.sourcePackets} * 192),
              counts.coarseEntries);
  }
  for (std::size_t titles : {1u, 2u, 9u}) {
    SCOPED_TRACE(titles);
    EXPECT_EQ(indexBytes(titles), indexFile(titles).size());
    EXPECT_EQ(movieObjectBytes(titles), movieObjectFile(titles).size());
  }
}

class DiscFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() /
            ("orvelane-disc-" +
             std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(root_);
    fs::create_directories(root_ / "films");
  }
  void TearDown() override { fs::remove_all(root_); }

  fs::path film(const std::string& name, std::vector<testing::SyntheticStream> streams,
                int pictures) {
    testing::M2tsBuilder builder(std::move(streams));
    std::vector<testing::SyntheticPicture> list;
    list.reserve(static_cast<std::size_t>(pictures));
    for (int i = 0; i < pictures; ++i)
      list.push_back({126000 + i * 3754u, i % 4 == 0, 900});
    const testing::SyntheticM2ts m2ts = builder.build(list);
    fs::path path = root_ / "films" / name;
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(m2ts.bytes.data()),
               static_cast<std::streamsize>(m2ts.bytes.size()));
    return path;
  }

  static std::vector<char> contents(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  fs::path root_;
};

TEST_F(DiscFolder, WritesTheFilesItCountedWithTheirBackupsAndTheStreamsInPlace) {
  const fs::path first = film("a.m2ts", {{0x1011, 0x1B, ""}, {0x1100, 0x81, "eng"}}, 9);
  const fs::path second =
      film("b.m2ts", {{0x1011, 0x1B, ""}, {0x1100, 0x81, ""}, {0x1101, 0x81, "deu"}}, 17);
  const std::vector<char> firstBefore = contents(first);
  const fs::path disc = root_ / "disc";
  const WrittenDisc written =
      writeBdmv(disc, "A <season>", {{first, {0, 0.2}, "One"}, {second, {}, "Two & more"}},
                StreamPlacement::hardLink);

  std::vector<FilmCounts> counts;
  for (std::size_t i = 0; i < 2; ++i) {
    counts.push_back(filmCounts(written.clips[i], written.chapterTimes[i].size(),
                                i == 0 ? "One" : "Two & more"));
  }
  EXPECT_EQ(counts[0].chapters, 2u);
  EXPECT_EQ(counts[1].audioStreams, 2u);
  EXPECT_EQ(written.ownBytes, bdmvOwnBytes("A <season>", counts));
  std::uint64_t onDisc = 0;
  for (const WrittenFile& file : written.ownFiles) {
    SCOPED_TRACE(file.path.string());
    EXPECT_EQ(fs::file_size(disc / file.path), file.bytes);
    onDisc += file.bytes;
  }
  EXPECT_EQ(onDisc, written.ownBytes);
  EXPECT_EQ(written.ownFiles.size(), 2 * (2 + 2 * 2) + 1u);
  for (const char* name : {"index.bdmv", "MovieObject.bdmv", "PLAYLIST/00002.mpls",
                           "CLIPINF/00001.clpi", "CLIPINF/00002.clpi"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(contents(disc / "BDMV" / name), contents(disc / "BDMV/BACKUP" / name));
  }
  for (const char* folder : {"CERTIFICATE", "CERTIFICATE/BACKUP"}) {
    EXPECT_TRUE(fs::is_directory(disc / folder));
  }
  EXPECT_TRUE(fs::is_empty(disc / "CERTIFICATE/BACKUP"));

  // Linked, not copied: the film stays, as one file with two names, padded to aligned units.
  const fs::path stream = disc / "BDMV/STREAM/00001.m2ts";
  EXPECT_TRUE(fs::exists(first));
  EXPECT_TRUE(fs::equivalent(first, stream));
  EXPECT_EQ(fs::file_size(stream) % 6144, 0u);
  EXPECT_GT(fs::file_size(stream), firstBefore.size());
  const std::vector<char> placed = contents(stream);
  EXPECT_TRUE(std::equal(firstBefore.begin(), firstBefore.end(), placed.begin()));
  EXPECT_EQ(written.clips[0].sourcePackets * 192u, fs::file_size(stream));
  EXPECT_EQ(static_cast<unsigned char>(placed.back()), 0xFFu);  // a null packet's stuffing
}

TEST_F(DiscFolder, MovesAFilmWhenAskedTo) {
  const fs::path first = film("a.m2ts", {{0x1011, 0x1B, ""}}, 5);
  const auto bytes = fs::file_size(first);
  writeBdmv(root_ / "disc", "Disc", {{first, {}, "One"}}, StreamPlacement::move);
  EXPECT_FALSE(fs::exists(first));
  EXPECT_GE(fs::file_size(root_ / "disc/BDMV/STREAM/00001.m2ts"), bytes);
}

TEST_F(DiscFolder, RefusesAFilmItCannotCarryBeforeItTouchesAnything) {
  const fs::path good = film("a.m2ts", {{0x1011, 0x1B, ""}}, 5);
  const fs::path aac = film("b.m2ts", {{0x1011, 0x1B, ""}, {0x1100, 0x0F, ""}}, 5);
  EXPECT_THROW(writeBdmv(root_ / "disc", "Disc", {{good, {}, "One"}, {aac, {}, "Two"}},
                         StreamPlacement::move),
               ClipScanError);
  EXPECT_TRUE(fs::exists(good));
  EXPECT_FALSE(fs::exists(root_ / "disc"));
}

TEST_F(DiscFolder, RefusesAFolderThatHoldsABdmvAlready) {
  const fs::path good = film("a.m2ts", {{0x1011, 0x1B, ""}}, 5);
  fs::create_directories(root_ / "disc/BDMV");
  EXPECT_THROW(writeBdmv(root_ / "disc", "Disc", {{good, {}, "One"}}, StreamPlacement::move),
               DiscWriteError);
  EXPECT_TRUE(fs::exists(good));
}

}  // namespace
}  // namespace orvelane::disc
