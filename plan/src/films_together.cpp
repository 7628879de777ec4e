// SPDX-License-Identifier: MIT
#include "orvelane/plan/films_together.h"

#include <limits>

#include "orvelane/extended.h"

namespace orvelane::plan {

FilmsTogether filmsTogether(std::span<const TimedBitrate> films) {
  constexpr std::int64_t kMost = std::numeric_limits<std::int64_t>::max();
  FilmsTogether together;
  Int128 kilobits = 0, seconds = 0;
  for (const TimedBitrate& film : films) {
    kilobits += Int128(film.kbps) * film.seconds;
    seconds += film.seconds;
    together.runningSeconds = film.seconds > kMost - together.runningSeconds
                                  ? kMost
                                  : together.runningSeconds + film.seconds;
  }
  if (seconds > 0)
    together.audioKbps = static_cast<std::int64_t>((kilobits + seconds - 1) / seconds);
  return together;
}

}  // namespace orvelane::plan
