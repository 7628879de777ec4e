// SPDX-License-Identifier: MIT
#pragma once

#include <string>

#include "input_texts.h"
#include "orvelane/bitrate.h"
#include "orvelane/plan/bits_per_pixel.h"
#include "orvelane/plan/container_report.h"
#include "orvelane/plan/disc_plan.h"
#include "orvelane/plan/film.h"
#include "orvelane/plan/planned_size.h"
#include "orvelane/plan/result.h"

namespace orvelane::calc {

// One film's calculation, and what it was made from.
struct FilmCalculation {
  const InputTexts& inputs;
  const BitrateInputs& in;
  const BitrateBreakdown<Extended>& breakdown;
  const plan::Result& result;
  const plan::PlannedSize& size;  // at the result
  const plan::FilmRead* film = nullptr;
  const plan::ContainerReport* container = nullptr;  // where a container settled the overhead
  // Where the plan was counted in bytes (with a container): the plan, its film and its values.
  struct InBytes {
    const plan::DiscPlan* plan;
    std::span<const plan::PlanFilm> films;
    const plan::PlanValues* values;
  };
  std::optional<InBytes> inBytes = std::nullopt;
  // The film's picture at the result, where a film was read: one for the film, maybe empty.
  std::vector<std::optional<plan::FilmPixels>> pixels = {};
};

// The steps of the calculation, as text or as JSON: what the film gave, each step, and the
// result printed with the planned size at it.
std::string explainText(const FilmCalculation& calculation, char32_t separator);
// Numbers as JSON numbers where a reader's double holds them exactly.
std::string jsonText(const FilmCalculation& calculation);

}  // namespace orvelane::calc
