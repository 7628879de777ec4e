// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <string>

#include "orvelane/plan/container_row.h"
#include "orvelane/plan/film.h"

// Whether a container holds a kept stream as it is: the streams copied, or audio as encoded.
namespace orvelane::encoder {

// The first kept stream of the film that the container cannot hold, said in one line.
std::optional<std::string> streamThatDoesNotFit(const plan::FilmRead& film,
                                                plan::Container container);

}  // namespace orvelane::encoder
