// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "orvelane/settings/reg_value_line.h"

namespace orvelane::settings {

// A registry export file holding one key of interest, read the way the registry editor imports
// it: REGEDIT4 or "Windows Registry Editor Version 5.00", in UTF-8 or UTF-16LE with its byte
// order mark; later values and sections of the key win over earlier ones, deletion lines and
// [-key] sections delete, comments and NUL characters are passed over. Every line the document
// does not change is written back exactly as it stands, in the encoding it was read in.
class RegDocument {
 public:
  // A REGEDIT4 document with the header only.
  RegDocument();
  // Nothing when the text is not a registry file, or when a line of the key does not read.
  static std::optional<RegDocument> parse(std::string_view bytes, std::string_view keyPath);

  bool hasKey() const { return keyLine_.has_value(); }
  void addKey(std::string_view keyPath);
  const RegValue* find(std::string_view name) const;
  // The key's values, in file order.
  std::vector<RegValue> values() const;
  // Every line that holds none of the key's values, exactly as it stands.
  std::string otherLines() const;
  // Creates or replaces the value; the key must exist.
  void set(RegValue value);

  std::string serialise() const;

 private:
  struct Line {
    std::string raw;                // as read, with its line ending; empty once the value changes
    std::optional<RegValue> value;  // set on the lines that hold one of the key's values
  };

  const Line* findLine(std::string_view name) const;

  std::string newline_ = "\n";
  bool utf16_ = false;
  bool unicodeData_ = false;
  std::vector<Line> lines_;
  std::optional<std::size_t> keyLine_;  // the key's last [section] line, where new values go
  std::size_t keyEnd_ = 0;              // one past that section's last line
};

}  // namespace orvelane::settings
