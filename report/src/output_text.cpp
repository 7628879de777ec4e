// SPDX-License-Identifier: MIT
#include "orvelane/report/output_text.h"

#include <cstdio>

#include "orvelane/utf8.h"

namespace orvelane::report {

namespace {

// C0 and C1 controls and DEL: what a terminal may act on.
bool isControl(char32_t c) {
  return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

std::string escaped(char32_t c) {
  char text[8];
  std::snprintf(text, sizeof text, "\\u%04x", static_cast<unsigned>(c));
  return text;
}

}  // namespace

std::string jsonString(std::string_view text) {
  std::string out = "\"";
  for (const char32_t c : utf8::decode(text)) {
    if (c == U'"' || c == U'\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (isControl(c)) {
      out += escaped(c);
    } else {
      out += utf8::encode(c);
    }
  }
  return out + '"';
}

std::string oneLine(std::string_view text) {
  std::string out;
  for (const char32_t c : utf8::decode(text))
    out += isControl(c) ? escaped(c) : utf8::encode(c);
  return out;
}

}  // namespace orvelane::report
