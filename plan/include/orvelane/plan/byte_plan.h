// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "orvelane/extended.h"
#include "orvelane/plan/container_overhead.h"
#include "orvelane/plan/disc_format.h"
#include "orvelane/plan/numbers.h"

namespace orvelane::plan {

// A two-pass encoder lands within a few tenths of a percent of the size it is given: the plan
// leaves it this many thousandths of the disc, and fills the rest.
inline constexpr std::int64_t kRateControlMarginPerThousand = 3;
// That margin of a disc, rounded up to a whole byte.
Int128 rateControlMarginBytes(const Int128& discBytes);

// One film's bytes at a plan's video bitrate.
struct FilmBytes {
  Rational spanSeconds;
  Rational creditsSeconds;
  Int128 mainVideo;     // the main part's video, at the plan's bitrate
  Int128 creditsVideo;  // the credits' video, at theirs
  Int128 streams;       // the audio and subtitles kept: their packets where counted
  Int128 container;     // the container's own bytes, at the plan's bitrate
  Int128 total() const { return mainVideo + creditsVideo + streams + container; }
  Rational mainSeconds() const { return spanSeconds - creditsSeconds; }
};

// What a disc format's players hold the video to: their video ceiling, or less, where the other
// streams and the container's packets leave less room in the multiplex.
struct PlayerLimit {
  FormatCeiling ceiling;
  std::int64_t maxrateKbps = 0;      // the video's peak, for the encoder's -maxrate
  bool byMultiplex = false;          // the multiplex is the tighter of the two
  std::optional<Extended> roomKbps;  // where the limit holds the plan: what the disc had room for
};

// A disc format's own bytes beside the films' files: with them, the disc's image.
struct DiscOwnBytes {
  Int128 authoring;       // a DVD-Video's IFO and BUP files
  Int128 filesystem;      // ISO 9660, Joliet and UDF
  Int128 sectorRounding;  // the files' last sectors' unused bytes
  Int128 total() const { return authoring + filesystem + sectorRounding; }
};

// A plan counted in bytes.
struct BytePlan {
  Int128 discBytes;    // 1 MB is 1 MiB, as the byte field shows it
  Int128 marginBytes;  // left to the encoder's rate control
  DiscFormat discFormat = DiscFormat::Files;
  DiscOwnBytes discOwn;  // the disc format's, where it makes an image
  Int128 targetBytes() const { return discBytes - marginBytes - discOwn.total(); }
  Rational fillKbps;  // the main parts' video that fills the target: 0 or less where none fits
  std::vector<FilmBytes> films;  // at the result
  Int128 totalBytes;
  std::optional<PlayerLimit> limit;
  // For an encoder given one bitrate and zones: the video over the whole running time, the credits
  // included, and the credits' bitrate as a share of the main part's.
  Rational averageKbps;
  std::optional<Rational> creditsRatio;
};

// The largest video bitrate V at which perKbps * V + other(V) stays within target, where other
// never falls as V grows (a container's bytes). Exact to a 2^-32 Kbps, and never above; 0 or less
// where even no video does not fit.
Rational largestFitting(const Rational& bytesPerKbps,
                        const std::function<Rational(const Rational& kbps)>& other,
                        const Rational& target);

// A Kbps as the nearest Extended at or below it.
Extended extendedAtMost(const Rational& kbps);

}  // namespace orvelane::plan
