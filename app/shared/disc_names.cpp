// SPDX-License-Identifier: MIT
#include "orvelane/program/disc_names.h"

#include "orvelane/ascii.h"
#include "orvelane/presets.h"

namespace orvelane::program {

std::optional<std::string> presetMegabytes(const std::string& name) {
  const std::string wanted = asciiLowered(name);
  for (const DiscPreset& preset : kDiscPresets)
    if (wanted == preset.commandName) return std::string(preset.megabytes);
  return std::nullopt;
}

}  // namespace orvelane::program
