// SPDX-License-Identifier: MIT
#include "orvelane/plan/disc_plan.h"

#include <vector>

#include "disc_in_bytes.h"

namespace orvelane::plan {

namespace {

std::vector<SizePart> sizeParts(std::span<const PlanFilm> films, const PlanValues& values,
                                bool creditsCounted) {
  std::vector<SizePart> parts;
  for (const PlanFilm& film : films) {
    const std::int64_t credits = creditsCounted ? film.creditsSeconds : 0;
    Int128 other = (Int128(film.audioKbps) + values.overheadKbps) * film.runningSeconds;
    other += Int128(values.creditsKbps) * credits;
    parts.push_back({film.runningSeconds - credits, other});
  }
  return parts;
}

}  // namespace

DiscPlan planDisc(std::span<const PlanFilm> films, const PlanValues& values) {
  if (values.container) return planDiscInBytes(films, values);
  DiscPlan plan;
  plan.in = planInputs(films, values);
  plan.breakdown = computeBitrate<Extended>(plan.in);
  plan.result = encodedResult(plan.breakdown.result, values.integer, values.separator);
  const Extended& kbps = plan.result.kbps;
  const std::vector<SizePart> parts = sizeParts(films, values, plan.breakdown.creditsCounted);
  plan.size = plannedSize(parts, kbps, discBytesOf(values));
  for (const SizePart& part : parts)
    plan.otherBytes += part.otherKilobits * kBytesPerKilobit;
  plan.belowTheLeast = kbps < values.minVideoKbps;
  return plan;
}

std::optional<PlayerLimit> playerLimit(std::span<const PlanFilm> films, const PlanValues& values) {
  return playerLimitOf(films, values);
}

}  // namespace orvelane::plan
