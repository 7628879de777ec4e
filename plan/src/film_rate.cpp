// SPDX-License-Identifier: MIT
#include "orvelane/plan/film_rate.h"

#include "disc_in_bytes.h"

namespace orvelane::plan {

FilmRate filmRate(const PlanFilm& film, const PlanValues& values, const Rational& mainKbps) {
  const Rational span = spanOf(film);
  const Rational credits = creditsOf(film, values);
  FilmRate rate{mainKbps, span, std::nullopt, std::nullopt};
  if (credits <= 0 || span <= 0 || mainKbps <= 0) return rate;
  rate.averageKbps = (mainKbps * (span - credits) + Rational(values.creditsKbps) * credits) / span;
  rate.creditsStartSeconds = span - credits;
  rate.creditsRatio = Rational(values.creditsKbps) / mainKbps;
  return rate;
}

}  // namespace orvelane::plan
