// SPDX-License-Identifier: MIT
// Any bytes as the settings file, through the real file layer: a load or a defined failure, never
// a crash or a hang. A file that cannot be read is set aside whole; otherwise the save writes a
// file that reads back, in the encoding it was read in, with every value the program saves. What
// the document keeps of the file's own lines and values is the registry document fuzzer's part.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "form_invariants.h"
#include "orvelane/settings/reg_document.h"
#include "orvelane/settings/reg_file_hive.h"
#include "orvelane/settings_key.h"
#include "orvelane/testing/fakes.h"

namespace {

using namespace orvelane;
namespace fs = std::filesystem;

constexpr std::string_view kKeyPath = kSettingsKeyPath;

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
    // In memory where possible: every save flushes the file and its folder to disk.
    char pattern[] = "/dev/shm/orvelane-fuzz-XXXXXX";
    const char* made = ::mkdtemp(pattern);
    check(made != nullptr, "no temporary folder");
    return fs::path(made);
  }();
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fs::remove_all(folder());
  fs::create_directories(folder());
  const fs::path file = folder() / "Orvelane.reg";
  const std::string original(reinterpret_cast<const char*>(data), size);
  std::ofstream(file, std::ios::binary) << original;

  testing::FormFixture platform;
  std::ostringstream notices;
  settings::RegFileHive hive(file, notices);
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
  constexpr std::string_view kUtf16Bom = "\xFF\xFE";
  check(saved.starts_with(kUtf16Bom) == original.starts_with(kUtf16Bom), "the encoding changed");
  for (const std::string& name : testing::kSavedValueNames)
    check(after->find(name) != nullptr, "the save did not write '" + name + "'");
  return 0;
}
