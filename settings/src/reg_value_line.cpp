// SPDX-License-Identifier: MIT
#include "orvelane/settings/reg_value_line.h"

#include <algorithm>
#include <array>
#include <charconv>

#include "reg_text.h"
#include "utf16.h"

namespace orvelane::settings {

namespace {

// Reads "...", with \\ and \" escaped, from the front of text.
std::optional<std::string> takeQuoted(std::string_view& text) {
  // The caller's view moves only on success, to just past the closing quote, so what follows a
  // name or a string can be read from the same variable.
  if (text.empty() || text.front() != '"') return std::nullopt;
  std::string out;
  for (std::size_t i = 1; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '"') {
      text.remove_prefix(i + 1);
      return out;
    }
    if (c == '\\') {
      // Only these two escapes exist: "C:\\a" reads as C:\a, while "C:\a" and a backslash at the
      // very end are refused.
      if (i + 1 >= text.size() || (text[i + 1] != '\\' && text[i + 1] != '"')) return std::nullopt;
      out += text[++i];
    } else {
      out += c;
    }
  }
  return std::nullopt;
}

// What is left after a value: nothing, or a comment.
bool onlyCommentLeft(std::string_view rest) {
  rest = trimmed(rest);
  return rest.empty() || rest.front() == ';';
}

// Cutting at the first semicolon is right only for dword and hex data, which hold no quoted text;
// quoted strings go through takeQuoted and onlyCommentLeft instead.
std::string_view beforeComment(std::string_view text) {
  return trimmed(text.substr(0, text.find(';')));
}

std::optional<std::uint32_t> parseHex(std::string_view digits, std::size_t maxDigits) {
  std::uint32_t value = 0;
  // The digit limit also bounds the number: 2 digits fit a byte and 8 fit 32 bits.
  if (digits.empty() || digits.size() > maxDigits) return std::nullopt;
  const auto [end, error] =
      std::from_chars(digits.data(), digits.data() + digits.size(), value, 16);
  // from_chars stops at the first character that is no hex digit and still reports success, so
  // "1g" is caught only by comparing end with the end of the input.
  if (error != std::errc{} || end != digits.data() + digits.size()) return std::nullopt;
  return value;
}

// "01,02,ff", where the registry editor also takes one comma after the last byte.
std::optional<std::vector<std::uint8_t>> parseHexBytes(std::string_view list) {
  std::vector<std::uint8_t> bytes;
  list = trimmed(list);
  // One comma goes and no more: "01,02," gives two bytes, but "01,," leaves an empty last item,
  // which parseHex refuses.
  if (!list.empty() && list.back() == ',') list = trimmed(list.substr(0, list.size() - 1));
  if (list.empty()) return bytes;
  while (true) {
    const auto comma = list.find(',');
    const auto byte = parseHex(trimmed(list.substr(0, comma)), 2);
    if (!byte) return std::nullopt;
    bytes.push_back(static_cast<std::uint8_t>(*byte));
    if (comma == std::string_view::npos) return bytes;
    list.remove_prefix(comma + 1);
  }
}

bool isStringType(RegType type) {
  return type == RegType::Sz || type == RegType::ExpandSz || type == RegType::MultiSz;
}

// The inverse of takeQuoted: it escapes exactly the two characters that takeQuoted unescapes.
std::string quoted(std::string_view text) {
  std::string out = "\"";
  for (const char c : text) {
    if (c == '\\' || c == '"') out += '\\';
    out += c;
  }
  return out + '"';
}

// The quoted form has no way to write a line break or an inner zero, and parseValueLine adds one
// zero at the end. So only a Sz value with exactly one zero, in last place, survives the round
// trip; one with no data at all is written as hex.
bool fitsQuotedForm(const RegValue& value) {
  const auto& d = value.data;
  return value.type == RegType::Sz && !d.empty() && d.back() == 0 &&
         std::none_of(d.begin(), d.end() - 1,
                      [](std::uint8_t b) { return b == 0 || b == '\r' || b == '\n'; });
}

}  // namespace

// Reads the name, then "=", then tries deletion, quoted string, dword and hex in that order. A
// name of "@" leaves value.name empty, which formatValueLine turns back into "@". Malformed text
// gives nullopt, never a half-filled line.
std::optional<ValueLine> parseValueLine(std::string_view text, bool unicodeData) {
  ValueLine line;
  RegValue& value = line.value;
  text = trimmed(text);
  if (!text.empty() && text.front() == '@') {
    text.remove_prefix(1);
  } else if (auto name = takeQuoted(text)) {
    value.name = std::move(*name);
  } else {
    return std::nullopt;
  }
  text = trimmed(text);
  if (text.empty() || text.front() != '=') return std::nullopt;
  text = trimmed(text.substr(1));

  if (!text.empty() && text.front() == '-') {
    if (!onlyCommentLeft(text.substr(1))) return std::nullopt;
    line.deletes = true;
    return line;
  }
  if (!text.empty() && text.front() == '"') {
    auto content = takeQuoted(text);
    if (!content || !onlyCommentLeft(text)) return std::nullopt;
    value.type = RegType::Sz;
    value.data.assign(content->begin(), content->end());
    value.data.push_back(0);
    return line;
  }
  if (startsWithIgnoringCase(text, "dword:")) {
    const auto number = parseHex(beforeComment(text.substr(6)), 8);
    if (!number) return std::nullopt;
    value.type = RegType::Dword;
    // Lowest byte first, as the registry stores it: dword:0000000a becomes 0a 00 00 00.
    for (int shift = 0; shift < 32; shift += 8) {
      value.data.push_back(static_cast<std::uint8_t>(*number >> shift));
    }
    return line;
  }
  if (!startsWithIgnoringCase(text, "hex")) return std::nullopt;
  text.remove_prefix(3);
  value.type = RegType::Binary;
  if (!text.empty() && text.front() == '(') {
    const auto close = text.find(')');
    // For "(7):" close is 2, so the substring is "7"; "()" yields no digits and is refused.
    const auto type =
        close == std::string_view::npos ? std::nullopt : parseHex(text.substr(1, close - 1), 8);
    if (!type) return std::nullopt;
    value.type = static_cast<RegType>(*type);
    text.remove_prefix(close + 1);
  }
  if (text.empty() || text.front() != ':') return std::nullopt;
  auto bytes = parseHexBytes(beforeComment(text.substr(1)));
  if (!bytes) return std::nullopt;
  value.data = std::move(*bytes);
  // Text is held in memory as UTF-8: 61,00,00,00 becomes the two bytes 61 00. formatValueLine
  // converts back under the same flag, so both calls need the same unicodeData.
  if (unicodeData && isStringType(value.type)) {
    // Data that are not UTF-16 after all are kept as they stand.
    if (auto narrow =
            utf16leToUtf8({reinterpret_cast<const char*>(value.data.data()), value.data.size()})) {
      value.data.assign(narrow->begin(), narrow->end());
    }
  }
  return line;
}

// Walks the same name and "=" as parseValueLine, on its own copy of the view. The pieces must be
// joined without their backslashes before parseValueLine sees them, since it refuses a backslash
// among the bytes.
bool continuesOnNextLine(std::string_view text) {
  text = trimmed(text);
  if (!text.empty() && text.front() == '@') {
    text.remove_prefix(1);
  } else if (!takeQuoted(text)) {
    return false;
  }
  text = trimmed(text);
  if (text.empty() || text.front() != '=') return false;
  text = trimmed(text.substr(1));
  return startsWithIgnoringCase(text, "hex") && text.find(';') == std::string_view::npos &&
         text.back() == '\\';
}

std::string formatValueLine(const RegValue& value, std::string_view newline, bool unicodeData) {
  std::string line = (value.name.empty() ? std::string("@") : quoted(value.name)) + "=";
  if (fitsQuotedForm(value)) {
    return line + quoted(std::string(value.data.begin(), value.data.end() - 1)) +
           std::string(newline);
  }
  constexpr char kDigits[] = "0123456789abcdef";
  // A Dword value of any other size falls through to the hex form, which keeps its bytes exactly.
  if (value.type == RegType::Dword && value.data.size() == 4) {
    line += "dword:";
    for (int i = 3; i >= 0; --i) {
      line += kDigits[value.data[static_cast<std::size_t>(i)] >> 4];
      line += kDigits[value.data[static_cast<std::size_t>(i)] & 0xF];
    }
    return line + std::string(newline);
  }
  if (value.type == RegType::Binary) {
    line += "hex:";
  } else {
    std::array<char, 8> type{};
    const auto end = std::to_chars(type.data(), type.data() + type.size(),
                                   static_cast<std::uint32_t>(value.type), 16)
                         .ptr;
    line += "hex(" + std::string(type.data(), end) + "):";
  }
  std::string wide;
  std::string_view data(reinterpret_cast<const char*>(value.data.data()), value.data.size());
  // The conversion runs before data is pointed at wide, and wide is declared outside the if
  // because the loop below still reads through that view.
  if (unicodeData && isStringType(value.type)) data = wide = utf8ToUtf16le(data);
  // Wrapped the way the registry editor wraps long lists.
  constexpr std::size_t kWidth = 76;
  std::string out;
  for (std::size_t i = 0; i < data.size(); ++i) {
    const auto byte = static_cast<unsigned char>(data[i]);
    if (i > 0) line += ',';
    // The 3 stands for two digits and a backslash. A continuation line takes 24 bytes: 2 spaces
    // and 24 * 3 characters make 74, and 74 + 3 is over 76.
    if (i > 0 && line.size() + 3 > kWidth) {
      out += line + "\\" + std::string(newline);
      line = "  ";
    }
    line += kDigits[byte >> 4];
    line += kDigits[byte & 0xF];
  }
  return out + line + std::string(newline);
}

}  // namespace orvelane::settings
