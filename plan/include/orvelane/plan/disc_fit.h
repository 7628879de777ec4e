// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <variant>
#include <vector>

#include "orvelane/plan/disc_plan.h"

// The films onto one disc, or split onto as few as carry them; or why they do not fit.
namespace orvelane::plan {

struct FittedDiscs {
  std::vector<std::span<const PlanFilm>> films;  // each disc's, in order
  std::vector<DiscPlan> plans;
};
// A film that does not fit a disc alone; where the films were to share one disc, its plan.
struct FilmTooBig {
  const PlanFilm* film = nullptr;
  std::optional<DiscPlan> plan;
};
// The films do not fit one disc, and need so many.
struct NeedsDiscs {
  DiscPlan plan;
  std::size_t discs = 0;
};
using DiscFit = std::variant<FittedDiscs, FilmTooBig, NeedsDiscs>;

DiscFit fitOntoDiscs(std::span<const PlanFilm> films, const PlanValues& values, bool split);

}  // namespace orvelane::plan
