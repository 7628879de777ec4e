// SPDX-License-Identifier: MIT
#pragma once

#include <optional>

#include "orvelane/plan/disc_plan.h"

namespace orvelane::plan {

// One film's rate for an encoder given one bitrate and zones, where its main part is to run at
// mainKbps: the average over its span, and where it has credits, when they start and their
// bitrate as a share of the main part's.
struct FilmRate {
  Rational averageKbps;
  Rational spanSeconds;
  std::optional<Rational> creditsStartSeconds;
  std::optional<Rational> creditsRatio;
};
FilmRate filmRate(const PlanFilm& film, const PlanValues& values, const Rational& mainKbps);

}  // namespace orvelane::plan
