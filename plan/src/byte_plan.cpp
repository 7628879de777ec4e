// SPDX-License-Identifier: MIT
#include "orvelane/plan/byte_plan.h"

namespace orvelane::plan {

namespace {

using boost::multiprecision::cpp_int;

// Fine enough that no Kbps the plan prints is changed by it, coarse enough that the fractions
// stay small while the plan is worked out.
constexpr unsigned kStepBits = 32;

Rational downToStep(const Rational& value) {
  return Rational(floorOf(value * (cpp_int(1) << kStepBits)), cpp_int(1) << kStepBits);
}

Rational upToStep(const Rational& value) {
  const Rational down = downToStep(value);
  return down == value ? down : down + Rational(1, cpp_int(1) << kStepBits);
}

}  // namespace

Int128 rateControlMarginBytes(const Int128& discBytes) {
  return Int128(ceilOf(rationalOf(discBytes) * Rational(kRateControlMarginPerThousand, 1000)));
}

Rational largestFitting(const Rational& bytesPerKbps,
                        const std::function<Rational(const Rational& kbps)>& other,
                        const Rational& target) {
  // The video that fits beside what the rest takes at v: v itself where the rest takes no more
  // at the answer than at v. From above, it gives a bitrate at or below the answer; from below,
  // one at or above it; each step narrows the two.
  const auto fitting = [&](const Rational& v) { return (target - other(v)) / bytesPerKbps; };
  Rational high = upToStep(fitting(0));
  if (high <= 0) return high;
  Rational low = 0;
  for (int step = 0; step < 16; ++step) {
    low = downToStep(fitting(high));
    if (low <= 0) return low;
    const Rational next = upToStep(fitting(low));
    if (next >= high) break;  // no narrower
    high = next;
    if (high - low <= Rational(1, cpp_int(1) << kStepBits)) break;
  }
  return low;
}

Extended extendedAtMost(const Rational& kbps) {
  if (kbps <= 0) return Extended(0);
  // 64 significant bits, cut down, then scaled by a power of two: both exact.
  int exponent = 0;
  Rational scaled = kbps;
  const Rational top(cpp_int(1) << 64);
  const Rational bottom(cpp_int(1) << 63);
  while (scaled >= top) {
    scaled /= 2;
    ++exponent;
  }
  while (scaled < bottom) {
    scaled *= 2;
    --exponent;
  }
  return ldexp(toExtended(Int128(floorOf(scaled))), exponent);
}

}  // namespace orvelane::plan
