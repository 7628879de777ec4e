// SPDX-License-Identifier: MIT
#pragma once

#include <boost/multiprecision/cpp_bin_float.hpp>
#include <optional>

#include "orvelane/bitrate.h"

namespace orvelane::calc {

using Wide = boost::multiprecision::cpp_bin_float_50;

// What the encoded film will weigh at a video bitrate: that video over the main part, the credits'
// video over the credits, audio and overhead over the whole running time. The calculation counts
// the credits' audio and overhead once; this counts them over the credits' every second, so the
// two can disagree, and only this says whether the film fits.
struct PlannedSize {
  Int128 bytes;       // the kilobits to the nearest whole one, 125 bytes each
  Int128 discBytes;   // the disc's byte count: 1 MB is 1 MiB here
  bool fits = false;  // the exact size is within the disc's byte count
  Wide mebibytes;
  std::optional<Wide> percentOfDisc;  // none for a disc of 0 bytes
};

// videoKbps is the result, or what is encoded instead of it (the result rounded down).
PlannedSize plannedSize(const BitrateInputs& in, const BitrateBreakdown<Extended>& b,
                        const Extended& videoKbps);

}  // namespace orvelane::calc
