// SPDX-License-Identifier: MIT
// Any bytes as the settings file: a load or a defined failure, never a crash or a hang. A save
// after a clean load keeps every value that was loaded, foreign ones included, and every line
// outside the settings key.
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <vector>

#include "fakes.h"
#include "form_invariants.h"
#include "orvelane/settings/reg_document.h"
#include "orvelane/settings/reg_file_hive.h"

namespace {

using namespace orvelane;
namespace fs = std::filesystem;

constexpr std::string_view kKeyPath = "HKEY_CURRENT_USER\\Software\\Kandrimo\\Orvelane";

void check(bool condition, const std::string& what) {
  if (condition) return;
  std::fprintf(stderr, "settings file fuzzer: %s\n", what.c_str());
  std::abort();
}

std::string readFile(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), {}};
}

const fs::path& folder() {
  static const fs::path path = [] {
    // In memory where possible: every save flushes each value to disk.
    char pattern[] = "/dev/shm/orvelane-fuzz-XXXXXX";
    const char* made = ::mkdtemp(pattern);
    check(made != nullptr, "no temporary folder");
    return fs::path(made);
  }();
  return path;
}

bool isSavedName(const std::string& name) {
  const auto lower = [](std::string text) {
    for (char& c : text)
      c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
  };
  return std::ranges::any_of(testing::kSavedValueNames,
                             [&](const std::string& saved) { return lower(saved) == lower(name); });
}

// The lines, each without its line ending: a last line that had none gains one when a value is
// written after it.
std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    while (!line.empty() && line.back() == '\r')
      line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fs::remove_all(folder());
  fs::create_directories(folder());
  const fs::path file = folder() / "Orvelane.reg";
  const std::string original(reinterpret_cast<const char*>(data), size);
  std::ofstream(file, std::ios::binary) << original;

  testing::FormFixture platform;
  settings::RegFileHive hive(file);
  TForm1 form(
      Platform{platform.clipboard, platform.separator, platform.shell, platform.errors, hive});
  form.create();
  for (const std::string& message : platform.errors.messages)
    check(fuzz::isKnownMessage(message), "unknown message: " + message);

  form.windowShown();
  check(form.close(), "the save failed");
  const std::string saved = readFile(file);
  const auto after = settings::RegDocument::parse(saved, kKeyPath);
  check(after && after->hasKey(), "the saved file does not read back");

  const auto before = settings::RegDocument::parse(original, kKeyPath);
  if (!before) {
    // Not a settings file we can read: it is set aside whole, never overwritten.
    check(readFile(folder() / "Orvelane.reg.unreadable") == original,
          "the unreadable file is lost");
    return 0;
  }
  for (const settings::RegValue& value : before->values()) {
    const settings::RegValue* kept = after->find(value.name);
    check(kept != nullptr, "the value '" + value.name + "' was lost");
    if (!isSavedName(value.name))
      check(kept->type == value.type && kept->data == value.data,
            "the foreign value '" + value.name + "' changed");
  }
  if (before->hasKey())
    check(linesOf(after->otherLines()) == linesOf(before->otherLines()),
          "lines that hold no value of the key changed");
  return 0;
}
