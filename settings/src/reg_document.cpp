// SPDX-License-Identifier: MIT
#include "orvelane/settings/reg_document.h"

#include <algorithm>
#include <map>

#include "reg_text.h"
#include "utf16.h"

namespace orvelane::settings {

namespace {

constexpr std::string_view kHeader = "REGEDIT4";
constexpr std::string_view kUnicodeHeader = "Windows Registry Editor Version 5.00";
constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16Bom = "\xFF\xFE";

std::string_view withoutLineEnding(std::string_view line) {
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
    line.remove_suffix(1);
  return line;
}

// A line as the reader sees it: no line ending, no NUL characters, no surrounding blanks.
std::string content(std::string_view line) {
  std::string text(withoutLineEnding(line));
  std::erase(text, '\0');
  return std::string(trimmed(text));
}

// [-path] deletes the key and every key below it.
bool deletesKey(std::string_view deleted, std::string_view keyPath) {
  return equalsIgnoringCase(deleted, keyPath) ||
         (startsWithIgnoringCase(keyPath, deleted) && keyPath.size() > deleted.size() &&
          keyPath[deleted.size()] == '\\');
}

}  // namespace

RegDocument::RegDocument() {
  lines_.push_back({std::string(kHeader) + newline_, std::nullopt});
}

std::optional<RegDocument> RegDocument::parse(std::string_view bytes, std::string_view keyPath) {
  RegDocument doc;
  std::string decoded;
  if (bytes.starts_with(kUtf16Bom)) {
    auto utf8 = utf16leToUtf8(bytes);
    if (!utf8) return std::nullopt;
    decoded = std::move(*utf8);
    bytes = decoded;
    doc.utf16_ = true;
  }
  std::vector<std::string_view> physical;
  while (!bytes.empty()) {
    const auto end = bytes.find('\n');
    const auto length = end == std::string_view::npos ? bytes.size() : end + 1;
    physical.push_back(bytes.substr(0, length));
    bytes.remove_prefix(length);
  }
  if (physical.empty()) return std::nullopt;
  std::string header = content(physical.front());
  if (header.starts_with(kUtf8Bom)) header = trimmed(header.substr(kUtf8Bom.size()));
  if (header != kHeader && header != kUnicodeHeader) return std::nullopt;
  doc.unicodeData_ = header == kUnicodeHeader;
  doc.newline_ = physical.front().ends_with("\r\n") ? "\r\n" : "\n";
  doc.lines_ = {{std::string(physical.front()), std::nullopt}};

  std::map<std::string, std::size_t> latest;  // the line of each value name, lower case
  bool inKey = false;
  for (std::size_t i = 1; i < physical.size(); ++i) {
    const std::string text = content(physical[i]);
    if (!text.empty() && text.front() == '[') {
      if (inKey) doc.keyEnd_ = doc.lines_.size();
      inKey = false;
      if (text.size() >= 2 && text.back() == ']') {
        const std::string_view path = std::string_view(text).substr(1, text.size() - 2);
        if (path.starts_with('-') && deletesKey(path.substr(1), keyPath)) {
          for (const auto& [name, line] : latest)
            doc.lines_[line].value.reset();
          latest.clear();
          doc.keyLine_.reset();
        } else if (equalsIgnoringCase(path, keyPath)) {
          inKey = true;
          doc.keyLine_ = doc.lines_.size();
        }
      }
      // A section of another key is kept as it stands, whatever its form.
      doc.lines_.push_back({std::string(physical[i]), std::nullopt});
      continue;
    }
    if (!inKey || text.empty() || text.front() == ';') {
      doc.lines_.push_back({std::string(physical[i]), std::nullopt});
      continue;
    }
    // A value of the key, a hex list continued over lines that end in a backslash.
    std::string raw(physical[i]);
    std::string joined = text;
    while (continuesOnNextLine(joined) && i + 1 < physical.size()) {
      joined.pop_back();
      raw += physical[++i];
      joined += content(physical[i]);
    }
    auto line = parseValueLine(joined, doc.unicodeData_);
    if (!line) return std::nullopt;
    const std::string name = asciiLowered(line->value.name);
    if (const auto earlier = latest.find(name); earlier != latest.end()) {
      doc.lines_[earlier->second].value.reset();
      latest.erase(earlier);
    }
    if (!line->deletes) latest[name] = doc.lines_.size();
    doc.lines_.push_back(
        {std::move(raw), line->deletes ? std::nullopt : std::optional(std::move(line->value))});
  }
  if (inKey) doc.keyEnd_ = doc.lines_.size();
  return doc;
}

void RegDocument::addKey(std::string_view keyPath) {
  if (keyLine_) return;
  std::string& last = lines_.back().raw;
  if (!last.empty() && last.back() != '\n') last += newline_;
  if (!content(last).empty()) lines_.push_back({newline_, std::nullopt});
  keyLine_ = lines_.size();
  lines_.push_back({"[" + std::string(keyPath) + "]" + newline_, std::nullopt});
  keyEnd_ = lines_.size();
  lines_.push_back({newline_, std::nullopt});
}

const RegDocument::Line* RegDocument::findLine(std::string_view name) const {
  const auto found = std::find_if(lines_.begin(), lines_.end(), [&](const Line& line) {
    return line.value && equalsIgnoringCase(line.value->name, name);
  });
  return found == lines_.end() ? nullptr : &*found;
}

const RegValue* RegDocument::find(std::string_view name) const {
  const Line* line = findLine(name);
  return line ? &*line->value : nullptr;
}

std::vector<RegValue> RegDocument::values() const {
  std::vector<RegValue> found;
  for (const Line& line : lines_)
    if (line.value) found.push_back(*line.value);
  return found;
}

std::string RegDocument::otherLines() const {
  std::string other;
  for (const Line& line : lines_)
    if (!line.value) other += line.raw;
  return other;
}

void RegDocument::set(RegValue value) {
  if (const Line* found = findLine(value.name)) {
    Line& line = lines_[static_cast<std::size_t>(found - lines_.data())];
    value.name = line.value->name;  // the registry keeps the name as first written
    line = {{}, std::move(value)};
    return;
  }
  // After everything in the key's last section, deletion lines included.
  std::size_t insertAt = *keyLine_ + 1;
  for (std::size_t i = *keyLine_ + 1; i < keyEnd_; ++i)
    if (!content(lines_[i].raw).empty() || lines_[i].value) insertAt = i + 1;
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
      out += formatValueLine(*line.value, newline_, unicodeData_);
      continue;
    }
    out += line.raw;
    if (i + 1 < lines_.size() && !line.raw.empty() && line.raw.back() != '\n') out += newline_;
  }
  return utf16_ ? utf8ToUtf16le(out) : out;
}

}  // namespace orvelane::settings
