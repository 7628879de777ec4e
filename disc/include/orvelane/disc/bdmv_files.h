// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "orvelane/disc/clip_scan.h"

// The bytes of each of the BDMV's own files, built from the clips' scans. Film n (from 1) is
// title n, played by movie object n - 1, with playlist, clip information and stream n.
namespace orvelane::disc {

using Bytes = std::vector<std::uint8_t>;

// index.bdmv: First Playback and Top Menu start the first title's movie object; each title is
// its own movie object, shown to the player as a movie title.
Bytes indexFile(std::size_t titles);

// MovieObject.bdmv: title n plays playlist n, then jumps to title n + 1; the last title jumps
// back to the first, as a player would go back to the disc's start.
Bytes movieObjectFile(std::size_t titles);

// 0000n.mpls: one play item over the whole clip, its stream table of the video, each audio and
// each PG stream, and an entry mark (a chapter) at each of the times given (45 kHz, on the
// clip's clock).
Bytes playlistFile(const ClipScan& clip, std::uint32_t clipNumber,
                   const std::vector<std::uint32_t>& chapterTimes);

// 0000n.clpi: the clip's stream, its presentation times, its streams' coding and the video's
// EP_map.
Bytes clipInfoFile(const ClipScan& clip);

// META/DL/bdmt_eng.xml: the disc's name and its titles' names, which players show.
std::string discLibraryFile(const std::string& discName, const std::vector<std::string>& titles);

// The chapter marks, on the clip's 45 kHz clock, of chapters starting at the seconds given from
// the film's start: one at the start always, in order, none twice, none at or after the end.
std::vector<std::uint32_t> chapterTimes(const ClipScan& clip,
                                        const std::vector<double>& chapterSeconds);

// "00001": the five digits every BDMV file of one clip or playlist is named by.
std::string fileNumber(std::uint32_t number);

// The clip's presentation times on the 45 kHz clock the playlists and clip information use.
std::uint32_t inTime(const ClipScan& clip);
std::uint32_t outTime(const ClipScan& clip);

}  // namespace orvelane::disc
