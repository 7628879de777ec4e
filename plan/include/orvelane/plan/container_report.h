// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "orvelane/plan/container_overhead.h"
#include "orvelane/plan/result.h"

namespace orvelane::plan {

// What a container made of a plan: the overhead, and the cap where the video was held to one.
struct ContainerReport {
  Container container = Container::Matroska;
  std::int64_t overheadKbps = 0;
  std::optional<FormatCeiling> cappedAt;
  std::string uncappedText;           // the result before the cap
  std::int64_t heldOverheadKbps = 0;  // what the container adds to the video held to the cap
};

// The result held to the format's ceiling where it passes one.
ContainerReport containerReport(Result& result, Container container, std::int64_t overheadKbps,
                                std::span<const MuxedFilm> films, bool largeFile,
                                char32_t separator);

}  // namespace orvelane::plan
