// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <span>

namespace orvelane::plan {

// One film's running time and its audio.
struct TimedBitrate {
  std::int64_t kbps = 0;
  std::int64_t seconds = 0;
};

// Several films as one: what every program that plans them, and the windows, take.
struct FilmsTogether {
  std::int64_t runningSeconds = 0;  // summed, held at the largest 64-bit number
  std::int64_t audioKbps = 0;       // weighted by time and rounded up: never fewer bits in all
};
FilmsTogether filmsTogether(std::span<const TimedBitrate> films);

}  // namespace orvelane::plan
