// SPDX-License-Identifier: MIT
#pragma once

#include <filesystem>
#include <optional>
#include <string>

// What loading the plugin needs of the platform: dlopen on Linux, LoadLibrary on Windows.
namespace orvelane::media::platform {

// The folder of the running program; nothing when it cannot be told for sure.
std::optional<std::filesystem::path> programFolder();

struct Library {
  void* handle = nullptr;
  std::string error;  // the loader's own words, when handle is null
};
Library openLibrary(const std::filesystem::path& file);
void* findEntry(void* handle, const char* name);

}  // namespace orvelane::media::platform
