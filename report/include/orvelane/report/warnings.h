// SPDX-License-Identifier: MIT
#pragma once

#include <span>
#include <string>

#include "orvelane/plan/disc_plan.h"
#include "orvelane/plan/film.h"

// What stderr is told beside a plan that is still made, a line each.
namespace orvelane::report {

// What the film's reader found amiss.
std::string filmWarnings(const plan::FilmRead& film);
std::string filmWarnings(std::span<const plan::PlanFilm> films);
// The result held to its format's ceiling; nothing otherwise.
std::string cappedWarning(const plan::DiscPlan& plan);

}  // namespace orvelane::report
