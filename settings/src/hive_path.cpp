// SPDX-License-Identifier: MIT
#include "orvelane/settings/hive_path.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "orvelane/settings_key.h"

namespace orvelane::settings {

namespace fs = std::filesystem;

namespace {

// A relative home, like a relative XDG_CONFIG_HOME, would put the settings under whatever
// folder the program was started in.
std::optional<fs::path> homeFolder() {
  if (const char* home = std::getenv("HOME"); home && fs::path(home).is_absolute()) {
    return fs::path(home);
  }
  if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_dir && *entry->pw_dir) {
    return fs::path(entry->pw_dir);
  }
  return std::nullopt;
}

}  // namespace

std::optional<fs::path> defaultHivePath() {
  fs::path config;
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && fs::path(xdg).is_absolute()) {
    config = xdg;
  } else if (auto home = homeFolder()) {
    config = *home / ".config";
  } else {
    return std::nullopt;
  }
  return config / kMakerName / (std::string(kProgramName) + ".reg");
}

}  // namespace orvelane::settings
