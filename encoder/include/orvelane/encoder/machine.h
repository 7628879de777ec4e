// SPDX-License-Identifier: MIT
// What the machine gives the encodes: one header, one source per system (machine_posix.cpp,
// machine_windows.cpp), chosen by the build.
#pragma once

#include <cstdint>

namespace orvelane::encoder {

// The cores this process may run on (x264 counts the same), at least 1.
int usableCores();
// The machine's memory in bytes; 0 where it cannot be told.
std::int64_t memoryBytes();

}  // namespace orvelane::encoder
