// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "orvelane/disc/clip_scan.h"

// The bytes of the BDMV's own files (every file but the streams), from the counts they depend
// on, exactly as writeBdmv writes them: so that a plan can count them before anything is encoded.
namespace orvelane::disc {

struct FilmCounts {
  std::string title;
  std::uint32_t audioStreams = 1;
  std::uint32_t subtitleStreams = 0;  // PG
  std::uint32_t chapters = 1;         // marks, the film's start among them
  std::uint32_t entryPoints = 0;      // the video's IDR pictures
  std::uint32_t coarseEntries = 0;    // see coarseEntriesAtMost
};

std::uint64_t indexBytes(std::size_t titles);
std::uint64_t movieObjectBytes(std::size_t titles);
std::uint64_t playlistBytes(const FilmCounts& film);
std::uint64_t clipInfoBytes(const FilmCounts& film);
std::uint64_t discLibraryBytes(const std::string& discName, const std::vector<std::string>& titles);

// All of them, with the backups: what writeBdmv's ownBytes will be.
std::uint64_t bdmvOwnBytes(const std::string& discName, const std::vector<FilmCounts>& films);

// The most coarse entries a film's EP_map can need: one to start, and one more each time its
// entry points cross a step of 2^19 PTS ticks (5.8 s) or of 2^17 source packets (24 MiB), and
// never more than its entry points.
std::uint32_t coarseEntriesAtMost(std::uint32_t entryPoints, std::uint64_t spanTicks90kHz,
                                  std::uint64_t streamBytes);

// A scanned clip's counts, its coarse entries exactly as its EP_map will hold them.
FilmCounts filmCounts(const ClipScan& clip, std::size_t chapters, const std::string& title);

// The folders writeBdmv makes, from the disc's root, for a count of the filesystem's entries.
const std::vector<std::string>& discFolders();

}  // namespace orvelane::disc
