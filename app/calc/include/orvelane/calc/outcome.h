// SPDX-License-Identifier: MIT
#pragma once

#include <string>

namespace orvelane::calc {

// What one run of orvelane-calc says, and its exit status.
struct Outcome {
  std::string out;
  std::string err;
  int status = 0;  // 0 done, 1 the film does not fit or something failed, 2 bad usage
};

}  // namespace orvelane::calc
