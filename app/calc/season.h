// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "container_overhead.h"
#include "orvelane/bitrate.h"
#include "planned_size.h"
#include "report.h"

namespace orvelane::calc {

// The most seconds a plan of several films runs: the 18 digits a field holds. Every step stays
// exact up to it (the time-weighted audio, the credits and the planned bytes are whole numbers in
// 128 bits; the running time is a 64-bit integer).
inline constexpr std::int64_t kLongestPlanSeconds = 999999999999999999;

// One film of a plan: what was read of it, and what the plan takes.
struct PlanFilm {
  FilmRead read;
  std::int64_t runningSeconds = 0;
  std::int64_t audioKbps = 0;
  std::int64_t creditsSeconds = 0;  // its last seconds, at the credits bitrate
  MuxedFilm muxed;                  // its streams as --container packs them, where given
};

// The window's calculation over several films as one: their running times summed, their audio
// weighted by time and rounded up (the same bits in total, never fewer), their credits summed.
BitrateInputs planInputs(std::span<const PlanFilm> films, const PlanValues& values);

// One disc's films, planned at one video bitrate.
struct DiscPlan {
  BitrateInputs in;
  BitrateBreakdown<Extended> breakdown;
  Result result;
  PlannedSize size;            // each film's part in the order given
  Int128 otherBytes = 0;       // of the size, what is not the main parts' video
  bool belowTheLeast = false;  // below the least video bitrate taken
  std::optional<ContainerReport> container;
  bool fits() const { return !belowTheLeast && size.fits; }
};

// With a container, its overhead is settled for these films, and the video held to the format's
// ceiling.
DiscPlan planDisc(std::span<const PlanFilm> films, const PlanValues& values);

// Where the films are cut into discs: the index of each disc's first film.
using DiscStarts = std::vector<std::size_t>;

// The fewest discs that carry the films in their order, each disc fitting; of those, the cut whose
// lowest bitrate is highest. None when a film does not fit a disc alone.
std::optional<DiscStarts> splitOntoDiscs(std::span<const PlanFilm> films, const PlanValues& values);

}  // namespace orvelane::calc
