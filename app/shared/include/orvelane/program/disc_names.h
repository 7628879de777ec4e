// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <string>

namespace orvelane::program {

// A disc name's megabytes, in any letter case.
std::optional<std::string> presetMegabytes(const std::string& name);

}  // namespace orvelane::program
