// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <variant>

#include "orvelane/plan/disc_plan.h"
#include "orvelane/plan/planned_films.h"
#include "orvelane/program/command_line.h"

namespace orvelane::program {

// What several films share, from options that are each a film's their own refused.
std::variant<plan::PlanValues, std::string> planValues(const Options& options);

// The disc's megabytes; said missing where none was given.
std::variant<Figure, std::string> discOf(const Options& options);

// The films named, and what the options give beside them.
plan::FilmsGiven filmsGiven(const Options& options);

}  // namespace orvelane::program
