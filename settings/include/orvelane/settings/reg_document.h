#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "orvelane/registry_api.h"

namespace orvelane::settings {

struct RegValue {
  std::string name;  // empty for the key's default value, written as @
  RegType type = RegType::None;
  std::vector<std::uint8_t> data;
};

// A registry export file (REGEDIT4) holding one key of interest. That key's values are parsed;
// every other line of the file is kept exactly as it stands, so a save loses nothing it does not
// understand.
class RegDocument {
 public:
  // A document with the header only.
  RegDocument();
  // Nothing when the text is not a REGEDIT4 file whose section for keyPath reads cleanly.
  static std::optional<RegDocument> parse(std::string_view text, std::string_view keyPath);

  bool hasKey() const { return keyLine_.has_value(); }
  void addKey(std::string_view keyPath);
  const RegValue* find(std::string_view name) const;
  // The key's values, in file order.
  std::vector<RegValue> values() const;
  // Every line outside the key's section, exactly as it stands.
  std::string linesOutsideKey() const;
  // Creates or replaces the value; the key must exist.
  void set(RegValue value);

  std::string serialise() const;

 private:
  struct Line {
    std::string raw;                // as read, with its line ending; empty once the value changes
    std::optional<RegValue> value;  // set on the key's value lines only
  };

  std::string newline_ = "\n";
  std::vector<Line> lines_;
  std::optional<std::size_t> keyLine_;  // index of the key's [section] line
  std::size_t keyEnd_ = 0;              // one past the key's last line
};

// The registry file form of one value: "Name"="text", "Name"=dword:..., or "Name"=hex(N):...
std::string formatValueLine(const RegValue& value, std::string_view newline);

}  // namespace orvelane::settings
