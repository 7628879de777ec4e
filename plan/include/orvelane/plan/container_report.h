// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "orvelane/plan/container_overhead.h"

namespace orvelane::plan {

// What a container made of a plan: its own bytes as Kbps over the films' span at the result, and
// where the players held the video, their format and what the disc had room for.
struct ContainerReport {
  Container container = Container::Matroska;
  std::int64_t overheadKbps = 0;
  std::optional<FormatCeiling> cappedAt;
  std::string uncappedText;  // the result before it was held
};

}  // namespace orvelane::plan
