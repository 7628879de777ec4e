// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <vector>

#include "orvelane/calc/outcome.h"
#include "orvelane/media/film_reader.h"

namespace orvelane::calc {

// One run of orvelane-calc over its arguments (without the program name). The progress callback
// is told how far a film has been read while its figures are measured.
Outcome run(const std::vector<std::string>& arguments, const media::Progress& progress = {});

}  // namespace orvelane::calc
