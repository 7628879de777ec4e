// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

namespace orvelane::plan {

// A recordable medium's data sector: DVD's, Blu-ray's, and a CD's in Mode 1.
inline constexpr std::int64_t kSectorBytes = 2048;

}  // namespace orvelane::plan
