// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "orvelane/disc/clip_scan.h"

// Writes a Blu-ray's BDMV folder (and its CERTIFICATE folder) for films already encoded to
// Blu-ray's .m2ts: one title, playlist and clip for each, in order.
namespace orvelane::disc {

struct DiscFilm {
  std::filesystem::path stream;  // the encoder's .m2ts
  // Where its chapters start, in seconds from its start: every five minutes, or its own. The
  // film's start is a chapter always.
  std::vector<double> chapterSeconds;
  std::string title;
};

// How a film's stream gets into BDMV/STREAM: renamed there, or linked there and kept where it
// was. Either is copied only when the folder is on another filesystem than the film.
enum class StreamPlacement { move, hardLink };

struct WrittenFile {
  std::filesystem::path path;  // from the disc's root: "BDMV/PLAYLIST/00001.mpls"
  std::uint64_t bytes;
};

struct WrittenDisc {
  std::vector<ClipScan> clips;
  std::vector<std::vector<std::uint32_t>> chapterTimes;  // each clip's marks, 45 kHz
  std::vector<WrittenFile> ownFiles;                     // every file but the streams
  std::vector<WrittenFile> streams;
  std::uint64_t ownBytes = 0;  // the ownFiles' bytes together
};

class DiscWriteError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Scans every film before it changes anything, so a film the disc cannot carry is refused
// (ClipScanError) with the folder untouched. Refuses a folder that holds a BDMV already. A
// stream is padded in place with null packets to a whole aligned unit, as the players read it
// (a linked film grows with it). The disc's and the titles' names go to the disc library's
// metadata (BDMV/META/DL/bdmt_eng.xml), which players show.
WrittenDisc writeBdmv(const std::filesystem::path& discRoot, const std::string& discName,
                      const std::vector<DiscFilm>& films, StreamPlacement placement);

}  // namespace orvelane::disc
