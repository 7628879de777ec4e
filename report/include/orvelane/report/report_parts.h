// SPDX-License-Identifier: MIT
#pragma once

#include <ostream>
#include <string>

#include "orvelane/bitrate.h"
#include "orvelane/plan/container_report.h"
#include "orvelane/plan/film.h"
#include "orvelane/plan/planned_size.h"
#include "orvelane/plan/result.h"

// The pieces that one film's report and a plan of several films' report share.
namespace orvelane::report {

// The calculation's steps, from its inputs to the bitrate printed.
struct Steps {
  const BitrateInputs& in;
  const BitrateBreakdown<Extended>& breakdown;
  const plan::Result& result;
  std::string calculatedText;  // the result as calculated, before any rounding down
};

// To so many decimals, with the separator given.
std::string fixed(const plan::Wide& value, int decimals, char32_t separator = U'.');
// A JSON number where a reader's double holds it exactly, a string otherwise.
std::string jsonInteger(const Int128& value);
std::string numberText(const Extended& value, char32_t separator);

// What the film gave: where each figure the calculation took came from.
void explainFilm(std::ostream& out, const plan::FilmRead& film);
void explainSteps(std::ostream& out, const Steps& steps, char32_t separator);
void explainPlannedSize(std::ostream& out, const plan::PlannedSize& size, bool creditsCountedOnce,
                        char32_t separator);
// The calculation counts the credits' audio and overhead once; the planned size every second.
bool countsCreditsOnce(const BitrateInputs& in, const BitrateBreakdown<Extended>& b);

// Each writes its members after a comma, but for the film's, which open an object.
void jsonFilmFields(std::ostream& out, const plan::FilmRead& film);
void jsonSteps(std::ostream& out, const BitrateBreakdown<Extended>& b);
void jsonPlannedSize(std::ostream& out, const plan::PlannedSize& size);
void jsonResult(std::ostream& out, const plan::Result& result);
void jsonContainer(std::ostream& out, const plan::ContainerReport& container);

}  // namespace orvelane::report
