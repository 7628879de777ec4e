// SPDX-License-Identifier: MIT
#include "orvelane/disc/bdmv_sizes.h"

#include <algorithm>

#include "bdmv_layout.h"
#include "ep_map.h"
#include "orvelane/disc/bdmv_files.h"

namespace orvelane::disc {
namespace {

constexpr std::uint64_t word(std::uint64_t bytes) {
  return (bytes + 3) / 4 * 4;
}

}  // namespace

std::uint64_t indexBytes(std::size_t titles) {
  using namespace layout;
  return kHeaderBytes + (4 + kIndexAppInfoBytes) +
         (4 + 2 * kIndexObjectBytes + 2 + titles * kIndexObjectBytes);
}

std::uint64_t movieObjectBytes(std::size_t titles) {
  using namespace layout;
  return kHeaderBytes + (4 + 4 + 2) + titles * (2 + 2 + kCommandsPerObject * kCommandBytes);
}

std::uint64_t playlistBytes(const FilmCounts& film) {
  using namespace layout;
  const std::uint64_t streams = 1 + film.audioStreams + film.subtitleStreams;
  const std::uint64_t streamTable =
      2 + kStreamTableFixedBytes + streams * (1 + kStreamEntryBytes + 1 + kStreamAttributesBytes);
  const std::uint64_t playItem = 2 + kPlayItemFixedBytes + streamTable;
  return kHeaderBytes + (4 + kPlaylistAppInfoBytes) + (4 + 2 + 2 + 2 + playItem) +
         (4 + 2 + film.chapters * kMarkBytes);
}

std::uint64_t clipInfoBytes(const FilmCounts& film) {
  using namespace layout;
  const std::uint64_t streams = 1 + film.audioStreams + film.subtitleStreams;
  const std::uint64_t clipInfo = 4 + 2 + 1 + 1 + 4 + 4 + 4 + 128 + (2 + kTsTypeInfoBytes);
  const std::uint64_t sequenceInfo = 4 + 1 + 1 + 4 + 1 + 1 + (2 + 4 + 4 + 4);
  const std::uint64_t programInfo =
      4 + 1 + 1 + 4 + 2 + 1 + 1 + streams * (2 + 1 + kStreamCodingInfoBytes);
  const std::uint64_t epMap = 1 + 1 + kEpStreamHeaderBytes + 4 +
                              film.coarseEntries * kEpCoarseBytes + film.entryPoints * kEpFineBytes;
  const std::uint64_t cpi = 4 + 2 + epMap;
  const std::uint64_t clipMark = 4;
  return word(word(word(word(kHeaderBytes + clipInfo) + sequenceInfo) + programInfo) + cpi) +
         clipMark;
}

std::uint64_t discLibraryBytes(const std::string& discName,
                               const std::vector<std::string>& titles) {
  // The metadata is text; its bytes are its own.
  return discLibraryFile(discName, titles).size();
}

std::uint64_t bdmvOwnBytes(const std::string& discName, const std::vector<FilmCounts>& films) {
  std::uint64_t once = indexBytes(films.size()) + movieObjectBytes(films.size());
  std::vector<std::string> titles;
  for (const FilmCounts& film : films) {
    once += playlistBytes(film) + clipInfoBytes(film);
    titles.push_back(film.title);
  }
  return 2 * once + discLibraryBytes(discName, titles);
}

std::uint32_t coarseEntriesAtMost(std::uint32_t entryPoints, std::uint64_t spanTicks90kHz,
                                  std::uint64_t streamBytes) {
  if (entryPoints == 0) return 0;
  const std::uint64_t packets = streamBytes / 192;
  const std::uint64_t crossings = (spanTicks90kHz >> 19) + 1 + (packets >> 17) + 1;
  return static_cast<std::uint32_t>(std::min<std::uint64_t>(entryPoints, 1 + crossings));
}

FilmCounts filmCounts(const ClipScan& clip, std::size_t chapters, const std::string& title) {
  FilmCounts film;
  film.title = title;
  film.audioStreams = film.subtitleStreams = 0;
  for (const ClipStream& stream : clip.streams) {
    if (stream.kind == StreamKind::audio) ++film.audioStreams;
    if (stream.kind == StreamKind::presentationGraphics) ++film.subtitleStreams;
  }
  film.chapters = static_cast<std::uint32_t>(chapters);
  film.entryPoints = static_cast<std::uint32_t>(clip.entryPoints.size());
  film.coarseEntries = static_cast<std::uint32_t>(coarseEntries(clip.entryPoints).size());
  return film;
}

const std::vector<std::string>& discFolders() {
  static const std::vector<std::string> folders{"BDMV",
                                                "BDMV/PLAYLIST",
                                                "BDMV/CLIPINF",
                                                "BDMV/STREAM",
                                                "BDMV/AUXDATA",
                                                "BDMV/BDJO",
                                                "BDMV/JAR",
                                                "BDMV/META",
                                                "BDMV/META/DL",
                                                "BDMV/BACKUP",
                                                "BDMV/BACKUP/PLAYLIST",
                                                "BDMV/BACKUP/CLIPINF",
                                                "BDMV/BACKUP/BDJO",
                                                "CERTIFICATE",
                                                "CERTIFICATE/BACKUP"};
  return folders;
}

}  // namespace orvelane::disc
