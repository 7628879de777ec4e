// SPDX-License-Identifier: MIT
#include "orvelane/utf8.h"

namespace orvelane::utf8 {

// Converts between code points and UTF-8. encode writes one code point in one to four bytes;
// decode reads a whole text and does not fail on malformed bytes, but puts U+FFFD in their place
// and goes on.
std::string encode(char32_t c) {
  std::string out;
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    // The euro sign, U+20AC, becomes E2 82 AC.
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | ((c >> 18) & 0x07));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
  return out;
}

std::u32string decode(std::string_view text) {
  constexpr char32_t kReplacement = 0xFFFD;
  std::u32string out;
  std::size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<unsigned char>(text[i]);
    int length = lead < 0x80           ? 1
                 : (lead >> 5) == 0x6  ? 2
                 : (lead >> 4) == 0xE  ? 3
                 : (lead >> 3) == 0x1E ? 4
                                       : 0;
    // A byte that cannot start a character, or a character cut off by the end of the text, costs
    // one byte.
    if (length == 0 || i + length > text.size()) {
      out += kReplacement;
      ++i;
      continue;
    }
    // The shifted mask strips the length bits from the lead byte: 0x1F for two bytes, 0x0F for
    // three, 0x07 for four.
    char32_t c = length == 1 ? lead : lead & (0x7F >> length);
    bool valid = true;
    for (int k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      valid = valid && isContinuation(next);
      c = (c << 6) | (next & 0x3F);
    }
    out += valid ? c : kReplacement;
    // After a bad sequence just the lead byte is skipped, so what follows is kept: C3 41 gives
    // U+FFFD and then "A".
    i += valid ? length : 1;
  }
  return out;
}

}  // namespace orvelane::utf8
