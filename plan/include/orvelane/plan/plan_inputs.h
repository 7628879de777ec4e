// SPDX-License-Identifier: MIT
#pragma once

#include <span>

#include "orvelane/plan/planned_disc.h"

namespace orvelane::plan {

// The window's calculation over the films as one: their running times summed, their audio
// weighted by time and rounded up, their credits summed.
BitrateInputs planInputs(std::span<const PlanFilm> films, const PlanValues& values);

}  // namespace orvelane::plan
