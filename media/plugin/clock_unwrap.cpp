// SPDX-License-Identifier: MIT
#include "clock_unwrap.h"

#include <cmath>

extern "C" {
#include <libavutil/mathematics.h>
}

namespace orvelane::media::plugin {

std::int64_t ClockUnwrap::shiftFor(int wrapBits, AVRational timeBase, std::int64_t at) const {
  if (wrapBits <= 0 || wrapBits >= 63 || timeBase.num <= 0 || timeBase.den <= 0) return 0;
  const std::int64_t period = std::int64_t{1} << wrapBits;
  const std::int64_t raw = (at % period + period) % period;
  // Far more turns than any clock makes: a time so far from the others is left as it stands.
  constexpr double kMostTurns = 1 << 20;
  std::int64_t turns = 0;
  if (latestUs_) {
    constexpr AVRational kMicrosecond{1, 1'000'000};
    const auto periodUs = static_cast<double>(av_rescale_q(period, timeBase, kMicrosecond));
    const auto rawUs = static_cast<double>(av_rescale_q(raw, timeBase, kMicrosecond));
    const double wanted = std::round((static_cast<double>(*latestUs_) - rawUs) / periodUs);
    if (periodUs > 0 && std::fabs(wanted) <= kMostTurns) turns = static_cast<std::int64_t>(wanted);
  }
  std::int64_t unwrapped = 0, shift = 0;
  if (__builtin_mul_overflow(turns, period, &unwrapped) ||
      __builtin_add_overflow(unwrapped, raw, &unwrapped) ||
      __builtin_sub_overflow(unwrapped, at, &shift)) {
    return 0;
  }
  return shift;
}

}  // namespace orvelane::media::plugin
