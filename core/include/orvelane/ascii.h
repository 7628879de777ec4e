// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>

namespace orvelane {

// A–Z to a–z and nothing else: names in the registry and on the command line are compared without
// regard to case the way Windows compares them, in ASCII, whatever the locale.
constexpr char asciiLower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

inline std::string asciiLowered(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    c = asciiLower(c);
  return out;
}

}  // namespace orvelane
