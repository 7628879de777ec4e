// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <variant>

#include "failure.h"
#include "orvelane/media/film_reader.h"
#include "orvelane/plan/film.h"
#include "orvelane/program/command_line.h"

// The one film named on the command line, read for what no option gives instead.
namespace orvelane::calc {

// The one film, where there is one and something to read of it.
std::variant<std::optional<plan::FilmRead>, Failure> readOneFilm(const program::Options& options,
                                                                 const media::Progress& progress);

}  // namespace orvelane::calc
