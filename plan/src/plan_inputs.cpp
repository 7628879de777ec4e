// SPDX-License-Identifier: MIT
#include "orvelane/plan/plan_inputs.h"

#include <vector>

#include "orvelane/plan/films_together.h"

namespace orvelane::plan {

BitrateInputs planInputs(std::span<const PlanFilm> films, const PlanValues& values) {
  std::int64_t credits = 0;
  std::vector<TimedBitrate> audio;
  for (const PlanFilm& film : films) {
    credits += film.creditsSeconds;
    audio.push_back({film.audioKbps, film.runningSeconds});
  }
  const FilmsTogether together = filmsTogether(audio);
  BitrateInputs in;
  in.discMegabytes = values.discMegabytes;
  in.overheadKbps = values.overheadKbps;
  in.creditsKbps = values.creditsKbps;
  in.runningSeconds = together.runningSeconds;
  in.creditsSeconds = together.runningSeconds - credits;
  in.audioKbps = together.audioKbps;
  return in;
}

}  // namespace orvelane::plan
