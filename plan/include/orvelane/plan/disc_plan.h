// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <span>

#include "orvelane/plan/plan_inputs.h"
#include "orvelane/plan/planned_disc.h"

namespace orvelane::plan {

// With a container, the plan counts every byte the disc holds and fills it, and the video is held
// to what the format's players read. Without one, it is the window's calculation.
DiscPlan planDisc(std::span<const PlanFilm> films, const PlanValues& values);

// What the players of the container's disc format hold the films' video to, where the container
// is one's.
std::optional<PlayerLimit> playerLimit(std::span<const PlanFilm> films, const PlanValues& values);

}  // namespace orvelane::plan
