// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "orvelane/plan/bluray_disc.h"
#include "orvelane/plan/disc_filesystem.h"

namespace orvelane::plan {
namespace {

// The image of make_bdmv's one 3-minute film, measured (docs/notes/udf-image.md): 2,115 sectors
// of files, 478 of the filesystem.
TEST(BlurayDisc, TheFilesystemIsCountedAsTheImageMeasured) {
  const std::vector<std::string> tree = blurayTree(1);
  EXPECT_EQ(udfFilesystemSectors(tree, 2115), 478);
  // The metadata partition (written twice) grows by 32 sectors from the sixth title, and from
  // the twelfth: 352 + 2M at most.
  const struct {
    std::size_t titles;
    std::int64_t most;
  } rows[] = {{1, 480}, {5, 480}, {6, 544}, {11, 544}, {12, 608}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.titles);
    const std::vector<std::string> titles = blurayTree(row.titles);
    EXPECT_EQ(udfFilesystemSectorsAtMost(titles), row.most);
    // The most is never under what any files' sectors give.
    for (std::int64_t files = 0; files < 200; ++files)
      EXPECT_LE(udfFilesystemSectors(titles, files), row.most);
  }
}

TEST(BlurayDisc, ThePlanBeforeTheEncodeIsNeverUnderTheDiscWritten) {
  std::vector<PlanFilm> films(3);
  const char* names[] = {"/films/Part 1.mkv", "/films/Part 2.mkv", "/films/Épisode 3.mkv"};
  for (std::size_t i = 0; i < films.size(); ++i) {
    films[i].read.path = names[i];
    films[i].runningSeconds = 600 * static_cast<std::int64_t>(i + 1);
    films[i].spanMicroseconds = films[i].runningSeconds * 1'000'000;
    films[i].muxed.framesPerSecond = Rational(24000, 1001);
    films[i].read.kept = KeptStreams{};
    films[i].read.kept->audio.resize(2);
  }
  EXPECT_EQ(blurayTitle(films[2]), "Épisode 3");
  const Int128 disc = Int128(25'025'314'816);
  const DiscOwnBytes before = plannedDiscOwnBytes(DiscFormat::BluRay, Container::M2ts, films, disc);
  const std::vector<Int128> streams{Int128(1'000'000'001), Int128(6144 * 1000), Int128(12'345)};
  const DiscOwnBytes after = discOwnBytesOf(DiscFormat::BluRay, Container::M2ts, films, streams);
  EXPECT_GE(before.total(), after.total());
  EXPECT_LE(after.filesystem, before.filesystem);
  const DiscOwnBytes aimed = discOwnBytesToAim(DiscFormat::BluRay, Container::M2ts, films, streams);
  EXPECT_EQ(aimed.filesystem, before.filesystem);
  EXPECT_EQ(aimed.authoring, after.authoring);
  // The streams padded to whole aligned units: 6143 at most each.
  EXPECT_EQ((after.sectorRounding + after.authoring) % kSectorBytes,
            (Int128(6144) - 1'000'000'001 % 6144 + 6144 - 12'345 % 6144) % kSectorBytes);
  EXPECT_GT(after.authoring, 0);
}

}  // namespace
}  // namespace orvelane::plan
