// SPDX-License-Identifier: MIT
#pragma once

#include <cmath>
#include <cstdint>
#include <type_traits>

#include "orvelane/bitrate_inputs.h"
#include "orvelane/exception.h"
#include "orvelane/extended.h"
#include "orvelane/messages.h"

namespace orvelane {

// Every quantity of one calculation, for the result and for explaining it.
template <class Float>
struct BitrateBreakdown {
  std::int64_t runningTime = 0;    // R, seconds
  std::int64_t creditsStart = 0;   // S, seconds
  std::int64_t creditsLength = 0;  // C = R - S
  bool creditsCounted = false;     // C > 0, T > 0 and M > 0
  Int128 creditsAmount = 0;        // K = C*T + A + O, kilobits; exact, never wraps
  Float creditsSize = 0;           // M = K / 8000, megabytes
  Int128 roundedCreditsSize = 0;   // N, M to the nearest whole number, ties to even
  Int128 remainingSpace = 0;       // F = D - N, megabytes
  std::int64_t mainDuration = 0;   // L, seconds
  Float total = 0;                 // the bitrate before audio and overhead are taken away, Kbps
  bool raisedToZero = false;       // the video bitrate came out below 0
  Float result = 0;                // V, Kbps, never below 0
};

inline constexpr std::int64_t kKilobitsPerMegabyte = 8000;

template <class Float>
Float toFloat(const Int128& value) {
  if constexpr (std::is_same_v<Float, long double>) {
    return toLongDouble(value);
  } else {
    return toExtended(value);
  }
}

// M to the nearest whole number, an exact half going to the even neighbour. The window's fields
// keep |M| below 2^64; a plan of many films goes past it, up to 2^106.
template <class Float>
Int128 roundHalfEven(const Float& value) {
  using std::floor;
  using std::ldexp;
  const Float whole = floor(value);
  const Float fraction = difference(value, whole);  // exact, in [0, 1)
  const bool negative = whole < 0;
  static const Float kWholeOnlyFrom = ldexp(Float(1), 64);
  if (whole >= kWholeOnlyFrom || whole <= -kWholeOnlyFrom) {
    // A 64-bit significand holds whole numbers only from here on: nothing to round.
    const BinaryValue bits = binaryValue(whole);
    const Int128 magnitude = Int128(bits.significand) << bits.exponent;
    return negative ? Int128(-magnitude) : magnitude;
  }
  const auto magnitude = static_cast<std::uint64_t>(negative ? Float(-whole) : whole);
  Int128 rounded = negative ? Int128(-Int128(magnitude)) : Int128(magnitude);
  const Float half = Float(1) / 2;
  if (fraction > half || (fraction == half && magnitude % 2 == 1)) rounded += 1;
  return rounded;
}

// The video bitrate for the main part of the film. Integers are exact; every floating-point
// operation is rounded once in Float. A zero main duration throws, decided from the operands.
template <class Float>
BitrateBreakdown<Float> computeBitrate(const BitrateInputs& in) {
  BitrateBreakdown<Float> out;
  out.runningTime = in.runningSeconds + in.runningMinutes * 60 + in.runningHours * 3600;
  out.creditsStart = in.creditsSeconds + in.creditsMinutes * 60 + in.creditsHours * 3600;
  out.creditsLength = out.runningTime - out.creditsStart;
  if (out.runningTime <= 0) return out;

  out.mainDuration = out.runningTime;
  if (out.creditsLength > 0 && in.creditsKbps > 0) {
    out.creditsAmount = Int128(out.creditsLength) * in.creditsKbps + in.audioKbps + in.overheadKbps;
    out.creditsSize = toFloat<Float>(out.creditsAmount) / Float(kKilobitsPerMegabyte);
    if (out.creditsSize > 0) {
      out.creditsCounted = true;
      out.mainDuration = out.runningTime - out.creditsLength;
    }
  }
  out.roundedCreditsSize = roundHalfEven(out.creditsSize);
  out.remainingSpace = Int128(in.discMegabytes) - out.roundedCreditsSize;

  if (out.mainDuration == 0) {
    throw Exception(std::string(out.remainingSpace != 0 ? messages::kDivisionByZero
                                                        : messages::kInvalidOperation));
  }
  const Float perSecond = toFloat<Float>(out.remainingSpace) / Float(out.mainDuration);
  const Float total = perSecond * Float(kKilobitsPerMegabyte);
  const Float video = difference(difference(total, Float(in.audioKbps)), Float(in.overheadKbps));
  out.total = total;
  out.raisedToZero = video < 0;
  out.result = out.raisedToZero ? Float(0) : video;
  return out;
}

}  // namespace orvelane
