// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>

namespace orvelane::report {

// A JSON string: quoted, escaped, and valid UTF-8 whatever bytes a file name held.
std::string jsonString(std::string_view text);

// A message as one line on a terminal: control characters (a file name's newline, an escape
// sequence in a value) are shown as \u escapes, never acted on.
std::string oneLine(std::string_view text);

}  // namespace orvelane::report
