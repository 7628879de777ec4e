// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <vector>

#include "orvelane/media/film_reader.h"

namespace orvelane::calc {

struct Outcome {
  std::string out;
  std::string err;
  int status = 0;  // 0 done, 1 the film does not fit or something failed, 2 bad usage
};

// One run of orvelane-calc over its arguments (without the program name). The progress callback
// is told how far a film has been read while its figures are measured.
Outcome run(const std::vector<std::string>& arguments, const media::Progress& progress = {});

}  // namespace orvelane::calc
