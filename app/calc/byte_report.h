// SPDX-License-Identifier: MIT
#pragma once

#include <ostream>
#include <span>

#include "orvelane/plan/disc_plan.h"

// A plan counted in bytes, with a container: its steps as text, and as JSON members.
namespace orvelane::calc {

void explainBytePlan(std::ostream& out, std::span<const plan::PlanFilm> films,
                     const plan::DiscPlan& plan, const plan::PlanValues& values);
// Written after a comma: the plan's members.
void jsonBytePlan(std::ostream& out, std::span<const plan::PlanFilm> films,
                  const plan::DiscPlan& plan);

// The encoder's -maxrate and -bufsize, where a player holds the video to a limit.
std::string encoderLimitText(const plan::PlayerLimit& limit);

}  // namespace orvelane::calc
