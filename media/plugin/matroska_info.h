// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <string>

#include "film_bytes.h"

namespace orvelane::media::plugin {

// The application that wrote a Matroska file, from its segment's Info (WritingApp), when that
// comes before the first cluster as writers place it. libavformat does not pass it on.
std::optional<std::string> matroskaWritingApp(AVIOContext& io);

}  // namespace orvelane::media::plugin
