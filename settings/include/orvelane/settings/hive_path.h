// SPDX-License-Identifier: MIT
#pragma once

#include <filesystem>
#include <optional>

namespace orvelane::settings {

// ${XDG_CONFIG_HOME:-$HOME/.config}/MAKER/PROGRAM.reg (the settings key's names), or nothing when
// no home is known.
std::optional<std::filesystem::path> defaultHivePath();

}  // namespace orvelane::settings
