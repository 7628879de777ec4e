// SPDX-License-Identifier: MIT
#pragma once

#include <variant>

#include "failure.h"
#include "input_texts.h"
#include "orvelane/bitrate.h"
#include "orvelane/plan/film.h"
#include "orvelane/plan/result.h"
#include "orvelane/program/command_line.h"

namespace orvelane::calc {

// --as-typed: each value given to its field as typed, with the window's initial texts, and
// cleaned and calculated as the window does it.
struct TypedCalculation {
  InputTexts inputs;  // as the fields hold them after cleaning
  BitrateInputs in;
  BitrateBreakdown<Extended> breakdown;
  plan::Result result;
};

// What the film gives fills the fields that no option fills.
std::variant<TypedCalculation, Failure> calculateAsTyped(const program::Options& options,
                                                         const plan::FilmFigures& film);

}  // namespace orvelane::calc
