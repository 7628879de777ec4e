// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

#include "film_file.h"

extern "C" {
#include <libavutil/avutil.h>
}

namespace orvelane::media::plugin {

inline constexpr std::int64_t kMicroseconds = 1'000'000;
inline constexpr std::int64_t kLatest = std::numeric_limits<std::int64_t>::max();
inline constexpr std::int64_t kEarliest = std::numeric_limits<std::int64_t>::min();

struct Measured {
  int failure = 0;  // libavformat's error, when the file could not be read to its end
  std::vector<std::int64_t> bytes;  // by stream index
  std::vector<std::int64_t> packets;
  std::vector<int> newAudio;         // audio streams that first showed themselves on the way
  std::vector<int> unidentified;     // streams with packets that libavformat could not identify
  std::int64_t spanUs = 0;           // of the packets of the streams that are encoded
  std::int64_t endUs = kEarliest;    // the end of the last packet, subtitles too
  std::int64_t bytesAfterSplit = 0;  // of the split stream, where one is asked for
};

// A stream whose bytes are also counted from a time on: so many microseconds after its first
// packet.
struct Split {
  int stream = -1;
  std::int64_t afterUs = 0;
};

// Reads every packet once: the audio streams' bytes, and the time the packets of the streams
// that are encoded span. Audio that shows itself on the way, in a stream that first appears or
// one that probing identifies, is counted when newAudio is asked for.
// knownAudio: the audio streams the caller knows of; toMeasure: those of them to count.
Measured measure(FilmFile& film, const std::vector<int>& knownAudio,
                 const std::vector<int>& toMeasure, bool newAudio, Cancellation& cancellation,
                 Split split = {});

// When the packets at a file's two ends start and end.
struct Ends {
  std::int64_t firstUs = kLatest;      // of the streams that are encoded
  std::int64_t lastUs = kEarliest;     // of the streams that are encoded
  std::int64_t fileEndUs = kEarliest;  // the end of the last packet, subtitles too
  int failure = 0;  // libavformat's error, where the packets before the end could not be read
};

// The first and the last of the packets of the streams that are encoded, read where a header
// states the duration and nothing else has to be read: the packets at the start, then those from
// a little before where the header says the film ends. A header that says too little (a file
// written to a pipe, a duration set by hand) sends the read further back; one that says too much
// (a cut download) finds the end sooner. Nothing where the end cannot be found.
std::optional<Ends> packetsAtTheEnds(FilmFile& film, std::int64_t statedUs,
                                     Cancellation& cancellation);

}  // namespace orvelane::media::plugin
