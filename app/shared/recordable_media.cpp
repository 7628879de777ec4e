// SPDX-License-Identifier: MIT
#include "orvelane/program/recordable_media.h"

#include <string>

#include "orvelane/ascii.h"

namespace orvelane::program {

// Only the given name is lowered, so the table's command names must stay in lower case or they
// would never match.
std::optional<std::int64_t> mediumSectors(std::string_view name) {
  const std::string wanted = asciiLowered(std::string(name));
  for (const RecordableMedium& medium : kRecordableMedia)
    if (wanted == medium.commandName) return medium.sectors;
  return std::nullopt;
}

}  // namespace orvelane::program
