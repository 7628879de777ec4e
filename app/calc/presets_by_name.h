// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <string_view>
#include <utility>

namespace orvelane::calc {

// The disc list's presets by the names the command line takes, with their item indexes.
inline constexpr std::array<std::pair<std::string_view, std::size_t>, 6> kDiscNames{
    {{"dvd", 0}, {"dvd-dl", 1}, {"bd", 2}, {"bd-dl", 3}, {"bd-xl", 4}, {"bd-ql", 5}}};

}  // namespace orvelane::calc
