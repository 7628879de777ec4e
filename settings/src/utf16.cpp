// SPDX-License-Identifier: MIT
#include "utf16.h"

#include <cstdint>

#include "orvelane/utf8.h"

namespace orvelane::settings {

namespace {

// Converts between UTF-8 and UTF-16LE byte strings, building each unit from single bytes so the
// result does not depend on the machine's byte order. Reading is strict and gives up on malformed
// input, while writing replaces what it cannot encode.
void appendUnit(std::string& out, std::uint16_t unit) {
  out += static_cast<char>(unit & 0xFF);
  out += static_cast<char>(unit >> 8);
}

}  // namespace

std::optional<std::string> utf16leToUtf8(std::string_view bytes) {
  if (bytes.size() % 2 != 0) return std::nullopt;
  const auto unitAt = [&](std::size_t i) {
    // Without the unsigned casts a byte from 0x80 up could be sign-extended and spoil the other
    // half.
    return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[i]) |
                                      (static_cast<unsigned char>(bytes[i + 1]) << 8));
  };
  std::string out;
  out.reserve(bytes.size() / 2);
  for (std::size_t i = 0; i < bytes.size(); i += 2) {
    const char32_t unit = unitAt(i);
    // A low surrogate is consumed together with its high one below, so one met here has no
    // partner.
    if (unit >= 0xDC00 && unit < 0xE000) return std::nullopt;
    if (unit < 0xD800 || unit >= 0xE000) {
      out += utf8::encode(unit);
      continue;
    }
    if (i + 2 >= bytes.size()) return std::nullopt;
    const char32_t low = unitAt(i + 2);
    if (low < 0xDC00 || low >= 0xE000) return std::nullopt;
    // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = U+1F600.
    out += utf8::encode(0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
    i += 2;
  }
  return out;
}

std::string utf8ToUtf16le(std::string_view text) {
  std::string out;
  out.reserve(text.size() * 2);
  for (char32_t c : utf8::decode(text)) {
    // Anything else, written as it is, would make UTF-16 that does not read back.
    if (!utf8::isCharacter(c)) c = 0xFFFD;
    if (c < 0x10000) {
      appendUnit(out, static_cast<std::uint16_t>(c));
    } else {
      appendUnit(out, static_cast<std::uint16_t>(0xD800 + ((c - 0x10000) >> 10)));
      appendUnit(out, static_cast<std::uint16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
    }
  }
  return out;
}

}  // namespace orvelane::settings
