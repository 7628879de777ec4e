// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <span>
#include <vector>

#include "orvelane/bitrate.h"
#include "orvelane/plan/numbers.h"

namespace orvelane::plan {

// What one film weighs at a video bitrate, apart from the video: its credits' video, its audio and
// the overhead, in whole kilobits; and the seconds that carry the video bitrate.
struct SizePart {
  std::int64_t videoSeconds = 0;
  Int128 otherKilobits = 0;
};

// What the encoded films will weigh at a video bitrate: that video over each main part, the
// credits' video over the credits, audio and overhead over the whole running time. The calculation
// counts the credits' audio and overhead once; this counts them over the credits' every second, so
// the two can disagree, and only this says whether the films fit.
struct PlannedSize {
  Int128 bytes;               // the films' sizes summed
  std::vector<Int128> parts;  // each film's kilobits to the nearest whole one, 125 bytes each
  Int128 discBytes;           // the disc's byte count: 1 MB is 1 MiB here
  bool fits = false;          // the exact size and the bytes shown are within the disc
  Wide mebibytes;
  std::optional<Wide> percentOfDisc;  // none for a disc of 0 bytes
};

// videoKbps is the result, or what is encoded instead of it (the result rounded down).
PlannedSize plannedSize(std::span<const SizePart> films, const Extended& videoKbps,
                        const Int128& discByteCount);
// One film as the calculation has it.
SizePart wholeFilm(const BitrateInputs& in, const BitrateBreakdown<Extended>& b);
PlannedSize plannedSize(const BitrateInputs& in, const BitrateBreakdown<Extended>& b,
                        const Extended& videoKbps);

}  // namespace orvelane::plan
