// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <variant>
#include <vector>

#include "orvelane/plan/disc_plan.h"

namespace orvelane::plan {

// Where the films are cut into discs: the index of each disc's first film.
using DiscStarts = std::vector<std::size_t>;

// The fewest discs that carry the films in their order, each disc fitting; of those, the cut whose
// lowest bitrate is highest. None when a film does not fit a disc alone.
std::optional<DiscStarts> splitOntoDiscs(std::span<const PlanFilm> films, const PlanValues& values);

// The same cut, or where there is none, the first film that does not fit a disc alone.
std::variant<DiscStarts, const PlanFilm*> splitOrTooBig(std::span<const PlanFilm> films,
                                                        const PlanValues& values);

// The first film that does not fit a disc alone, where one does not.
const PlanFilm* firstFilmTooBig(std::span<const PlanFilm> films, const PlanValues& values);

// Each disc's films, from where the films are cut.
std::vector<std::span<const PlanFilm>> discsOf(std::span<const PlanFilm> films,
                                               const DiscStarts& starts);

}  // namespace orvelane::plan
