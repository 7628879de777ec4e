// SPDX-License-Identifier: MIT
#pragma once

#include <span>

#include "orvelane/plan/planned_disc.h"

namespace orvelane::plan {

// One disc's films with a container: every byte the disc holds, counted.
DiscPlan planDiscInBytes(std::span<const PlanFilm> films, const PlanValues& values);

// What the players of the container's disc format hold the films' video to, where a container
// is one's.
std::optional<PlayerLimit> playerLimitOf(std::span<const PlanFilm> films, const PlanValues& values);

// A film's video over its span, with its main part at kbps and its credits in creditsBytes: what
// the container's bytes grow with.
Rational spanVideoKbps(const Rational& kbps, const Rational& mainSeconds,
                       const Rational& creditsBytes, const Rational& spanSeconds);

// A film's span exactly, and its credits' length within it.
Rational spanOf(const PlanFilm& film);
Rational creditsOf(const PlanFilm& film, const PlanValues& values);

}  // namespace orvelane::plan
