// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>

namespace orvelane::utf8 {

// A byte that continues a multi-byte sequence rather than starting a character.
constexpr bool isContinuation(unsigned char byte) {
  return (byte & 0xC0) == 0x80;
}

// A Unicode scalar value: a code point that is no surrogate and not past U+10FFFF, the only
// ones that UTF-16 and valid UTF-8 can carry.
constexpr bool isCharacter(char32_t codePoint) {
  return (codePoint < 0xD800 || codePoint >= 0xE000) && codePoint <= 0x10FFFF;
}

std::string encode(char32_t codePoint);
// Malformed bytes decode to U+FFFD each, so any byte string decodes.
std::u32string decode(std::string_view text);

}  // namespace orvelane::utf8
