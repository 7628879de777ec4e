// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>

namespace orvelane::utf8 {

// A byte that continues a multi-byte sequence rather than starting a character.
constexpr bool isContinuation(unsigned char byte) {
  return (byte & 0xC0) == 0x80;
}

std::string encode(char32_t codePoint);
// Malformed bytes decode to U+FFFD each, so any byte string decodes.
std::u32string decode(std::string_view text);

}  // namespace orvelane::utf8
