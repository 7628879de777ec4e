#include "orvelane/settings/reg_document.h"

#include <algorithm>
#include <charconv>

namespace orvelane::settings {

namespace {

constexpr std::string_view kHeader = "REGEDIT4";
constexpr std::string_view kBom = "\xEF\xBB\xBF";

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
    return lower(x) == lower(y);
  });
}

bool startsWithIgnoringCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && equalsIgnoringCase(text.substr(0, prefix.size()), prefix);
}

std::string_view withoutLineEnding(std::string_view line) {
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
    line.remove_suffix(1);
  return line;
}

std::string_view trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// Reads "...", with \\ and \" escaped, from the front of text.
std::optional<std::string> takeQuoted(std::string_view& text) {
  if (text.empty() || text.front() != '"') return std::nullopt;
  std::string out;
  for (std::size_t i = 1; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '"') {
      text.remove_prefix(i + 1);
      return out;
    }
    if (c == '\\') {
      if (i + 1 >= text.size() || (text[i + 1] != '\\' && text[i + 1] != '"')) return std::nullopt;
      out += text[++i];
    } else {
      out += c;
    }
  }
  return std::nullopt;
}

std::optional<std::uint32_t> parseHex(std::string_view digits, std::size_t maxDigits) {
  std::uint32_t value = 0;
  if (digits.empty() || digits.size() > maxDigits) return std::nullopt;
  const auto [end, error] =
      std::from_chars(digits.data(), digits.data() + digits.size(), value, 16);
  if (error != std::errc{} || end != digits.data() + digits.size()) return std::nullopt;
  return value;
}

std::optional<std::vector<std::uint8_t>> parseHexBytes(std::string_view list) {
  std::vector<std::uint8_t> bytes;
  if (trimmed(list).empty()) return bytes;
  while (true) {
    const auto comma = list.find(',');
    const auto byte = parseHex(trimmed(list.substr(0, comma)), 2);
    if (!byte) return std::nullopt;
    bytes.push_back(static_cast<std::uint8_t>(*byte));
    if (comma == std::string_view::npos) return bytes;
    list.remove_prefix(comma + 1);
  }
}

// One value line, its continuations already joined.
std::optional<RegValue> parseValue(std::string_view text) {
  RegValue value;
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

  if (!text.empty() && text.front() == '"') {
    auto content = takeQuoted(text);
    if (!content || !trimmed(text).empty()) return std::nullopt;
    value.type = RegType::Sz;
    value.data.assign(content->begin(), content->end());
    value.data.push_back(0);
    return value;
  }
  if (startsWithIgnoringCase(text, "dword:")) {
    const auto number = parseHex(text.substr(6), 8);
    if (!number) return std::nullopt;
    value.type = RegType::Dword;
    for (int shift = 0; shift < 32; shift += 8) {
      value.data.push_back(static_cast<std::uint8_t>(*number >> shift));
    }
    return value;
  }
  if (!startsWithIgnoringCase(text, "hex")) return std::nullopt;
  text.remove_prefix(3);
  value.type = RegType::Binary;
  if (!text.empty() && text.front() == '(') {
    const auto close = text.find(')');
    const auto type =
        close == std::string_view::npos ? std::nullopt : parseHex(text.substr(1, close - 1), 8);
    if (!type) return std::nullopt;
    value.type = static_cast<RegType>(*type);
    text.remove_prefix(close + 1);
  }
  if (text.empty() || text.front() != ':') return std::nullopt;
  auto bytes = parseHexBytes(text.substr(1));
  if (!bytes) return std::nullopt;
  value.data = std::move(*bytes);
  return value;
}

std::string quoted(std::string_view text) {
  std::string out = "\"";
  for (const char c : text) {
    if (c == '\\' || c == '"') out += '\\';
    out += c;
  }
  return out + '"';
}

bool fitsQuotedForm(const RegValue& value) {
  const auto& d = value.data;
  return value.type == RegType::Sz && !d.empty() && d.back() == 0 &&
         std::none_of(d.begin(), d.end() - 1,
                      [](std::uint8_t b) { return b == 0 || b == '\r' || b == '\n'; });
}

}  // namespace

std::string formatValueLine(const RegValue& value, std::string_view newline) {
  std::string line = (value.name.empty() ? std::string("@") : quoted(value.name)) + "=";
  if (fitsQuotedForm(value)) {
    return line + quoted(std::string(value.data.begin(), value.data.end() - 1)) +
           std::string(newline);
  }
  constexpr char kDigits[] = "0123456789abcdef";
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
  // Wrapped the way the registry editor wraps long lists.
  constexpr std::size_t kWidth = 76;
  std::string out;
  for (std::size_t i = 0; i < value.data.size(); ++i) {
    if (i > 0) line += ',';
    if (i > 0 && line.size() + 3 > kWidth) {
      out += line + "\\" + std::string(newline);
      line = "  ";
    }
    line += kDigits[value.data[i] >> 4];
    line += kDigits[value.data[i] & 0xF];
  }
  return out + line + std::string(newline);
}

RegDocument::RegDocument() {
  lines_.push_back({std::string(kHeader) + newline_, std::nullopt});
}

std::optional<RegDocument> RegDocument::parse(std::string_view text, std::string_view keyPath) {
  std::vector<std::string_view> physical;
  while (!text.empty()) {
    const auto end = text.find('\n');
    const auto length = end == std::string_view::npos ? text.size() : end + 1;
    physical.push_back(text.substr(0, length));
    text.remove_prefix(length);
  }
  if (physical.empty()) return std::nullopt;
  std::string_view header = withoutLineEnding(physical.front());
  if (header.substr(0, kBom.size()) == kBom) header.remove_prefix(kBom.size());
  if (trimmed(header) != kHeader) return std::nullopt;

  RegDocument doc;
  doc.newline_ = physical.front().ends_with("\r\n") ? "\r\n" : "\n";
  doc.lines_ = {{std::string(physical.front()), std::nullopt}};
  bool inKey = false;
  for (std::size_t i = 1; i < physical.size(); ++i) {
    const std::string_view content = trimmed(withoutLineEnding(physical[i]));
    if (!content.empty() && content.front() == '[') {
      if (content.back() != ']') return std::nullopt;
      const bool isKey = equalsIgnoringCase(content.substr(1, content.size() - 2), keyPath);
      if (isKey && doc.keyLine_) return std::nullopt;  // the key twice: which one holds?
      if (inKey) doc.keyEnd_ = doc.lines_.size();
      inKey = isKey;
      if (isKey) doc.keyLine_ = doc.lines_.size();
      doc.lines_.push_back({std::string(physical[i]), std::nullopt});
      continue;
    }
    if (!inKey || content.empty() || content.front() == ';') {
      doc.lines_.push_back({std::string(physical[i]), std::nullopt});
      continue;
    }
    // A value of the key, continued over lines that end in a backslash.
    std::string raw(physical[i]);
    std::string joined(content);
    while (!joined.empty() && joined.back() == '\\' && i + 1 < physical.size()) {
      joined.pop_back();
      raw += physical[++i];
      joined += trimmed(withoutLineEnding(physical[i]));
    }
    auto value = parseValue(joined);
    doc.keyEnd_ = doc.lines_.size();
    if (!value || doc.find(value->name)) return std::nullopt;
    doc.lines_.push_back({std::move(raw), std::move(value)});
  }
  if (inKey) doc.keyEnd_ = doc.lines_.size();
  return doc;
}

void RegDocument::addKey(std::string_view keyPath) {
  if (keyLine_) return;
  std::string& last = lines_.back().raw;
  if (!last.empty() && last.back() != '\n') last += newline_;
  if (!trimmed(withoutLineEnding(last)).empty()) lines_.push_back({newline_, std::nullopt});
  keyLine_ = lines_.size();
  lines_.push_back({"[" + std::string(keyPath) + "]" + newline_, std::nullopt});
  keyEnd_ = lines_.size();
  lines_.push_back({newline_, std::nullopt});
}

const RegValue* RegDocument::find(std::string_view name) const {
  if (!keyLine_) return nullptr;
  for (std::size_t i = *keyLine_ + 1; i < keyEnd_; ++i) {
    if (lines_[i].value && equalsIgnoringCase(lines_[i].value->name, name))
      return &*lines_[i].value;
  }
  return nullptr;
}

std::vector<RegValue> RegDocument::values() const {
  std::vector<RegValue> found;
  if (!keyLine_) return found;
  for (std::size_t i = *keyLine_ + 1; i < keyEnd_; ++i)
    if (lines_[i].value) found.push_back(*lines_[i].value);
  return found;
}

std::string RegDocument::linesOutsideKey() const {
  std::string outside;
  for (std::size_t i = 0; i < lines_.size(); ++i)
    if (!keyLine_ || i < *keyLine_ || i >= keyEnd_) outside += lines_[i].raw;
  return outside;
}

void RegDocument::set(RegValue value) {
  std::size_t insertAt = *keyLine_ + 1;
  for (std::size_t i = *keyLine_ + 1; i < keyEnd_; ++i) {
    Line& line = lines_[i];
    if (line.value && equalsIgnoringCase(line.value->name, value.name)) {
      value.name = line.value->name;  // the registry keeps the name as first written
      line = {{}, std::move(value)};
      return;
    }
    if (!trimmed(withoutLineEnding(line.raw)).empty() || line.value) insertAt = i + 1;
  }
  std::string& before = lines_[insertAt - 1].raw;
  if (!before.empty() && before.back() != '\n') before += newline_;
  lines_.insert(lines_.begin() + static_cast<long>(insertAt), Line{{}, std::move(value)});
  ++keyEnd_;
}

std::string RegDocument::serialise() const {
  std::string out;
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    const Line& line = lines_[i];
    if (line.value && line.raw.empty()) {
      out += formatValueLine(*line.value, newline_);
      continue;
    }
    out += line.raw;
    if (i + 1 < lines_.size() && !line.raw.empty() && line.raw.back() != '\n') out += newline_;
  }
  return out;
}

}  // namespace orvelane::settings
