// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace orvelane::plan {

// H:MM:SS, M:SS or S in seconds: the leading part of any size (up to 18 digits), the others 0 to
// 59. A text past 23:59:59 may be given as just longer than that.
std::optional<std::int64_t> durationSeconds(std::string_view text);

}  // namespace orvelane::plan
