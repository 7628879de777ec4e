// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "orvelane/plan/container_row.h"
#include "orvelane/plan/numbers.h"

namespace orvelane::plan {

// One kept audio or subtitle stream.
struct StreamRate {
  Rational kbps;
  Rational packetsPerSecond;
  std::optional<std::int64_t> bytes;  // its packets' bytes, where counted over the film
};

// One film's streams as the container packs them, the video apart: its bitrate is the unknown.
struct MuxedFilm {
  Rational framesPerSecond;
  std::vector<StreamRate> audio;
  std::vector<StreamRate> subtitles;
  std::int64_t runningSeconds = 0;
};

// Packets a second taken for a stream whose rate the film does not give: more than any common
// audio codec writes at 48 kHz (AAC 46.875, Opus 50), and a subtitle event a second shown and
// cleared.
inline constexpr std::int64_t kAudioPacketsUnknown = 50;
inline constexpr std::int64_t kSubtitlePacketsUnknown = 2;

// A disc of more than 4 GiB holds files that MP4 offsets in 8 bytes.
inline bool holdsLargeFiles(std::int64_t discMegabytes) {
  return discMegabytes > 4096;
}

// The whole Kbps, rounded up, that the container adds over the films' running time when the video
// runs at videoKbps: headers, packets, indexes and padding. largeFile: the file may pass 4 GiB,
// which widens MP4's chunk offsets.
std::int64_t overheadKbps(Container container, std::span<const MuxedFilm> films,
                          const Rational& videoKbps, bool largeFile);

// What the container adds to one film: so many bytes a second of it, and so many once.
struct ContainerBytes {
  Rational perSecond;
  Rational once;
  Rational over(const Rational& seconds) const { return perSecond * seconds + once; }
};
ContainerBytes containerBytes(Container container, const MuxedFilm& film, const Rational& videoKbps,
                              bool largeFile);

}  // namespace orvelane::plan
