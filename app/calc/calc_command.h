// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <vector>

namespace orvelane::calc {

struct Outcome {
  std::string out;
  std::string err;
  int status = 0;  // 0 done, 1 the calculation failed, 2 bad usage
};

// One run of orvelane-calc over its arguments (without the program name).
Outcome run(const std::vector<std::string>& arguments);

}  // namespace orvelane::calc
