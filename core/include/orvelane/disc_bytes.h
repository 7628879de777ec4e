// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

#include "orvelane/extended.h"

namespace orvelane {

// A disc's MB, counted in bytes, is 1 MiB; turned into a bitrate it is 8000 kbit.
inline constexpr std::int64_t kBytesPerMegabyte = std::int64_t{1024} * 1024;

// Exact: up to 18 digits times 2^20 fits 128 bits, so no byte count ever wraps around.
inline Int128 discBytes(std::int64_t megabytes) {
  return Int128(megabytes) * kBytesPerMegabyte;
}

}  // namespace orvelane
