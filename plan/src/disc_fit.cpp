// SPDX-License-Identifier: MIT
#include "orvelane/plan/disc_fit.h"

#include "orvelane/plan/split.h"

namespace orvelane::plan {

DiscFit fitOntoDiscs(std::span<const PlanFilm> films, const PlanValues& values, bool split) {
  if (!split) {
    DiscPlan plan = planDisc(films, values);
    if (plan.fits()) return FittedDiscs{{films}, {std::move(plan)}};
    auto cut = splitOrTooBig(films, values);
    if (const auto* film = std::get_if<const PlanFilm*>(&cut))
      return FilmTooBig{*film, std::move(plan)};
    return NeedsDiscs{std::move(plan), std::get<DiscStarts>(cut).size()};
  }
  auto cut = splitOrTooBig(films, values);
  if (const auto* film = std::get_if<const PlanFilm*>(&cut)) return FilmTooBig{*film, {}};
  FittedDiscs fitted{discsOf(films, std::get<DiscStarts>(cut)), {}};
  for (const auto& disc : fitted.films)
    fitted.plans.push_back(planDisc(disc, values));
  return fitted;
}

}  // namespace orvelane::plan
