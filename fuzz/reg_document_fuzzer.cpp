// SPDX-License-Identifier: MIT
// The settings file's document in memory: any bytes parse or are refused, never a crash. A
// document that parses takes the program's writes, and what it then serialises parses again with
// every value as written or as it was, in the same encoding, and every line that holds no value
// of the key exactly as it stood, line endings included.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>

#include "fuzz_input.h"
#include "orvelane/ascii.h"
#include "orvelane/settings/reg_document.h"
#include "orvelane/settings_key.h"
#include "orvelane/testing/fakes.h"
#include "orvelane/utf8.h"

namespace {

using namespace orvelane;
using settings::RegDocument;
using settings::RegValue;

constexpr std::string_view kKeyPath = kSettingsKeyPath;
constexpr std::string_view kUtf16Bom = "\xFF\xFE";

void check(bool condition, const std::string& what) {
  if (condition) return;
  std::fprintf(stderr, "registry document fuzzer: %s\n", what.c_str());
  std::abort();
}

// The key's values by name, as the registry compares names: without regard to case.
std::map<std::string, RegValue> byName(const std::vector<RegValue>& values) {
  std::map<std::string, RegValue> found;
  for (const RegValue& value : values)
    found[asciiLowered(value.name)] = value;
  return found;
}

// A text a field can hold: valid UTF-8 (what the toolkit hands over), without NUL characters.
std::string fieldText(const std::string& bytes) {
  std::string text;
  for (const char32_t c : utf8::decode(bytes))
    if (c != 0 && utf8::isCharacter(c)) text += utf8::encode(c);
  return text;
}

// What a save writes: one of the program's value names, a text as REG_SZ or an index as
// REG_DWORD.
RegValue nextWrite(fuzz::FuzzInput& input) {
  const auto& names = testing::kSavedValueNames;
  RegValue value{names[static_cast<std::size_t>(input.below(static_cast<int>(names.size())))],
                 RegType::Sz,
                 {}};
  if (input.below(2) == 0) {
    const std::string text = fieldText(input.bytes(static_cast<std::size_t>(input.below(24))));
    value.data.assign(text.begin(), text.end());
    value.data.push_back(0);
  } else {
    value.type = RegType::Dword;
    for (int i = 0; i < 4; ++i)
      value.data.push_back(input.byte());
  }
  return value;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // A first byte below 0x40 says how many writes lead the input. Seeds that are whole files
  // start with 'R', 'W' or a byte order mark, and are documents with no writes.
  fuzz::FuzzInput input(data, size);
  const std::uint8_t lead = input.byte();
  const int writeCount = lead < 0x40 ? lead % 8 : 0;
  std::vector<RegValue> writes;
  for (int i = 0; i < writeCount; ++i)
    writes.push_back(nextWrite(input));
  const std::size_t documentStart = writeCount == 0 ? 0 : input.consumed();
  const std::string_view original(reinterpret_cast<const char*>(data) + documentStart,
                                  size - documentStart);

  auto document = RegDocument::parse(original, kKeyPath);
  if (!document) return 0;
  const bool keyExisted = document->hasKey();
  const std::string linesBefore = document->otherLines();
  auto expected = byName(document->values());
  document->addKey(kKeyPath);
  for (const RegValue& value : writes) {
    document->set(value);
    RegValue& stored = expected[asciiLowered(value.name)];
    // The registry keeps a value's name as it was first written.
    if (stored.name.empty()) stored.name = value.name;
    stored.type = value.type;
    stored.data = value.data;
  }

  const std::string saved = document->serialise();
  check(saved.starts_with(kUtf16Bom) == original.starts_with(kUtf16Bom), "the encoding changed");
  const auto reread = RegDocument::parse(saved, kKeyPath);
  check(reread && reread->hasKey(), "the serialised document does not read back");
  const auto found = byName(reread->values());
  check(found.size() == expected.size(), "the key holds another number of values");
  for (const auto& [name, value] : expected) {
    const auto kept = found.find(name);
    check(kept != found.end(), "the value '" + value.name + "' was lost");
    check(kept->second.name == value.name, "the value '" + value.name + "' changed its name");
    check(kept->second.type == value.type && kept->second.data == value.data,
          "the value '" + value.name + "' does not read back as written");
  }
  if (keyExisted) {
    // Byte for byte, but for a last line without a line ending that gained one.
    const std::string linesAfter = reread->otherLines();
    const bool same = linesAfter == linesBefore;
    const bool gainedEnding = !linesBefore.empty() && !linesBefore.ends_with('\n') &&
                              linesAfter.starts_with(linesBefore) &&
                              (linesAfter.substr(linesBefore.size()) == "\n" ||
                               linesAfter.substr(linesBefore.size()) == "\r\n");
    check(same || gainedEnding, "lines that hold no value of the key changed");
  }
  return 0;
}
