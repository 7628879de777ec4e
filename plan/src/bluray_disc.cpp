// SPDX-License-Identifier: MIT
#include "orvelane/plan/bluray_disc.h"

#include <algorithm>
#include <filesystem>
#include <map>

#include "orvelane/disc/bdmv_sizes.h"

namespace orvelane::plan {

namespace {

constexpr std::int64_t kAlignedUnitBytes = 6144;  // 32 source packets of 192 bytes
constexpr int kMostOwnChapters = 99;
// The UDF image's layout (disc/src/udf_image.cpp): the volume structures before the partition at
// sector 288, which starts and ends on 32 sectors; the file set, the directories and the file
// entries in a metadata partition written twice; the closing anchor.
constexpr std::int64_t kPartitionStart = 288;
constexpr std::int64_t kAlignment = 32;

// "00001": the disc library's names of a title's files.
std::string fileNumber(std::uint32_t number) {
  const std::string digits = std::to_string(number);
  return std::string(digits.size() < 5 ? 5 - digits.size() : 0, '0') + digits;
}

std::int64_t alignedUp(std::int64_t value) {
  return (value + kAlignment - 1) / kAlignment * kAlignment;
}

std::int64_t sectorsIn(const Int128& bytes) {
  return static_cast<std::int64_t>((bytes + (kSectorBytes - 1)) / kSectorBytes);
}

// The metadata partition's sectors: the file set and its terminator, a file entry for each file,
// and for each folder its entry and its identifiers (40 bytes for the parent's, then 38 and the
// name's compressed bytes, padded to four, for each entry).
std::int64_t metadataSectors(std::span<const std::string> tree) {
  std::map<std::string, std::int64_t> identifierBytes{{"", 40}};
  std::int64_t files = 0;
  for (const std::string& entry : tree) {
    const bool folder = entry.ends_with('/');
    const std::string path = folder ? entry.substr(0, entry.size() - 1) : entry;
    const auto slash = path.rfind('/');
    const std::string parent = slash == std::string::npos ? "" : path.substr(0, slash);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    identifierBytes[parent] += (38 + 1 + static_cast<std::int64_t>(name.size()) + 3) / 4 * 4;
    if (folder) {
      identifierBytes.try_emplace(path, 40);
    } else {
      ++files;
    }
  }
  std::int64_t sectors = 2 + files;
  for (const auto& [folder, bytes] : identifierBytes)
    sectors += 1 + (bytes + kSectorBytes - 1) / kSectorBytes;
  return alignedUp(sectors);
}

std::int64_t framesAtMost(const PlanFilm& film) {
  const Rational seconds = film.spanMicroseconds > 0 ? Rational(film.spanMicroseconds, 1'000'000)
                                                     : Rational(film.runningSeconds);
  const Rational rate = film.muxed.framesPerSecond > 0 ? film.muxed.framesPerSecond : Rational(60);
  return static_cast<std::int64_t>(ceilOf(seconds * rate)) + 1;
}

// x264 puts an IDR picture at least every second and, at a scene cut, no closer than a tenth
// of that to the last (its min-keyint): the most entry points a film's EP_map can hold.
std::uint32_t entryPointsAtMost(const PlanFilm& film) {
  const Rational rate = film.muxed.framesPerSecond > 0 ? film.muxed.framesPerSecond : Rational(60);
  const std::int64_t keyint = std::max<std::int64_t>(1, static_cast<std::int64_t>(floorOf(rate)));
  const std::int64_t closest = std::max<std::int64_t>(1, keyint / 10);
  return static_cast<std::uint32_t>(framesAtMost(film) / closest + 1);
}

std::uint64_t spanTicksAtMost(const PlanFilm& film) {
  const Rational seconds = film.spanMicroseconds > 0 ? Rational(film.spanMicroseconds, 1'000'000)
                                                     : Rational(film.runningSeconds);
  return static_cast<std::uint64_t>(ceilOf(seconds * 90000)) + 90000;
}

}  // namespace

std::string blurayTitle(const PlanFilm& film) {
  const std::filesystem::path path(std::u8string(film.read.path.begin(), film.read.path.end()));
  const std::u8string stem = path.stem().u8string();
  return std::string(stem.begin(), stem.end());
}

int blurayChaptersAtMost(const PlanFilm& film) {
  const Rational seconds = film.spanMicroseconds > 0 ? Rational(film.spanMicroseconds, 1'000'000)
                                                     : Rational(film.runningSeconds);
  // One every five minutes, the first at the start.
  const auto fiveMinutes = static_cast<int>(ceilOf(seconds / 300));
  return std::max(kMostOwnChapters, fiveMinutes);
}

std::vector<std::string> blurayTree(std::size_t titles) {
  std::vector<std::string> tree;
  for (const std::string& folder : disc::discFolders())
    tree.push_back(folder + "/");
  for (const char* place : {"BDMV/", "BDMV/BACKUP/"}) {
    tree.push_back(std::string(place) + "index.bdmv");
    tree.push_back(std::string(place) + "MovieObject.bdmv");
    for (std::uint32_t title = 1; title <= titles; ++title) {
      tree.push_back(std::string(place) + "PLAYLIST/" + fileNumber(title) + ".mpls");
      tree.push_back(std::string(place) + "CLIPINF/" + fileNumber(title) + ".clpi");
    }
  }
  for (std::uint32_t title = 1; title <= titles; ++title)
    tree.push_back("BDMV/STREAM/" + fileNumber(title) + ".m2ts");
  tree.push_back("BDMV/META/DL/bdmt_eng.xml");
  return tree;
}

std::int64_t udfFilesystemSectors(std::span<const std::string> tree, std::int64_t fileSectors) {
  const std::int64_t metadata = metadataSectors(tree);
  return kPartitionStart + alignedUp(kAlignment + metadata + fileSectors) + metadata + 1 -
         fileSectors;
}

std::int64_t udfFilesystemSectorsAtMost(std::span<const std::string> tree) {
  const std::int64_t metadata = metadataSectors(tree);
  return kPartitionStart + kAlignment + metadata + (kAlignment - 1) + metadata + 1;
}

DiscOwnBytes blurayOwnBytes(std::span<const PlanFilm> films, std::span<const Int128> streamBytes,
                            BlurayCount count) {
  const bool streamsWritten = count != BlurayCount::Planned;
  DiscOwnBytes own;
  if (films.empty()) return own;
  std::vector<std::string> titles;
  std::vector<disc::FilmCounts> counts;
  for (std::size_t i = 0; i < films.size(); ++i) {
    const PlanFilm& film = films[i];
    disc::FilmCounts counted;
    counted.title = blurayTitle(film);
    if (film.read.kept) {
      counted.audioStreams = static_cast<std::uint32_t>(film.read.kept->audio.size());
      counted.subtitleStreams = static_cast<std::uint32_t>(film.read.kept->subtitles.size());
    }
    counted.chapters = static_cast<std::uint32_t>(blurayChaptersAtMost(film));
    counted.entryPoints = entryPointsAtMost(film);
    const Int128 stream = i < streamBytes.size() ? streamBytes[i] : Int128(0);
    counted.coarseEntries = disc::coarseEntriesAtMost(counted.entryPoints, spanTicksAtMost(film),
                                                      static_cast<std::uint64_t>(stream));
    titles.push_back(counted.title);
    counts.push_back(counted);
  }
  const std::string discName = titles.front();
  // Each file of its own bytes, and whole sectors of them; the backups are copies.
  std::int64_t ownSectors = 0;
  const auto add = [&](std::uint64_t bytes, int copies) {
    own.authoring += Int128(bytes) * copies;
    ownSectors += copies * sectorsIn(Int128(bytes));
  };
  add(disc::indexBytes(films.size()), 2);
  add(disc::movieObjectBytes(films.size()), 2);
  for (const disc::FilmCounts& film : counts) {
    add(disc::playlistBytes(film), 2);
    add(disc::clipInfoBytes(film), 2);
  }
  add(disc::discLibraryBytes(discName, titles), 1);
  own.sectorRounding = Int128(ownSectors) * kSectorBytes - own.authoring;
  std::int64_t streamSectors = 0;
  for (std::size_t i = 0; i < films.size(); ++i) {
    const Int128 stream = i < streamBytes.size() ? streamBytes[i] : Int128(0);
    if (streamsWritten) {
      // Padded with null packets to whole aligned units, which are whole sectors.
      const Int128 aligned =
          (stream + (kAlignedUnitBytes - 1)) / kAlignedUnitBytes * kAlignedUnitBytes;
      own.sectorRounding += aligned - stream;
      streamSectors += sectorsIn(aligned);
    } else {
      own.sectorRounding += Int128(kAlignedUnitBytes - 1);
    }
  }
  const std::vector<std::string> tree = blurayTree(films.size());
  const std::int64_t filesystem = count == BlurayCount::Written
                                      ? udfFilesystemSectors(tree, ownSectors + streamSectors)
                                      : udfFilesystemSectorsAtMost(tree);
  own.filesystem = Int128(filesystem) * kSectorBytes;
  return own;
}

}  // namespace orvelane::plan
