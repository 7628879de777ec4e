// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

namespace orvelane {

// The field values the calculation reads, each from a digit string.
struct BitrateInputs {
  std::int64_t discMegabytes = 0;  // D
  std::int64_t audioKbps = 0;      // A
  std::int64_t overheadKbps = 0;   // O
  std::int64_t creditsKbps = 0;    // T
  std::int64_t runningHours = 0, runningMinutes = 0, runningSeconds = 0;
  std::int64_t creditsHours = 0, creditsMinutes = 0, creditsSeconds = 0;
};

}  // namespace orvelane
