// SPDX-License-Identifier: MIT
#pragma once

#include <algorithm>
#include <string_view>

#include "orvelane/ascii.h"

// Small text helpers of the registry file reader.
namespace orvelane::settings {

// Compares, prefix-tests and trims text without copying, so the view that trimmed returns points
// into the caller's characters and must not outlive them.
inline bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](char x, char y) { return asciiLower(x) == asciiLower(y); });
}

inline bool startsWithIgnoringCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && equalsIgnoringCase(text.substr(0, prefix.size()), prefix);
}

inline std::string_view trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(" \t");
  // Empty or all-blank text ends here; npos passed on to substr would throw.
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

}  // namespace orvelane::settings
