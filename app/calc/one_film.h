// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <variant>

#include "input_texts.h"
#include "orvelane/plan/disc_plan.h"
#include "orvelane/program/command_line.h"

namespace orvelane::calc {

// One film, from the command line's figures and what was read of it, checked as strictly as the
// plan takes it: the film and the values to plan it with, and the inputs as the window's fields
// would hold them.
struct OneFilm {
  plan::PlanFilm film;
  plan::PlanValues values;
  InputTexts inputs;
};

// film: what was read of the film, where one was; none gives the film by its figures alone.
std::variant<OneFilm, std::string> oneFilm(const program::Options& options,
                                           const plan::FilmRead* film);

}  // namespace orvelane::calc
