// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "orvelane/registry_api.h"

namespace orvelane::settings {

struct RegValue {
  std::string name;  // empty for the key's default value, written as @
  RegType type = RegType::None;
  std::vector<std::uint8_t> data;
};

// One value line of a registry file, continuations joined: "Name"="text", "Name"=dword:...,
// "Name"=hex(N):..., or the deletion "Name"=-. A comment may follow the value.
struct ValueLine {
  RegValue value;
  bool deletes = false;
};

// In a "Windows Registry Editor Version 5.00" file the hex forms of the string types hold
// UTF-16LE; the values themselves are kept as the narrow text the program reads.
std::optional<ValueLine> parseValueLine(std::string_view text, bool unicodeData);
// True when a value line goes on over the next line: a hex list that ends in a backslash, as the
// registry editor wraps long ones. A backslash at the end of any other value, or in a comment,
// continues nothing.
bool continuesOnNextLine(std::string_view text);
std::string formatValueLine(const RegValue& value, std::string_view newline,
                            bool unicodeData = false);

}  // namespace orvelane::settings
