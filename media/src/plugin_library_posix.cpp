// SPDX-License-Identifier: MIT
#include <dlfcn.h>
#include <unistd.h>

#include <array>

#include "plugin_library.h"

namespace orvelane::media::platform {

std::optional<std::filesystem::path> programFolder() {
  std::array<char, 4096> path{};
  const ssize_t length = ::readlink("/proc/self/exe", path.data(), path.size() - 1);
  if (length <= 0 || static_cast<std::size_t>(length) >= path.size() - 1) return std::nullopt;
  return std::filesystem::path(std::string(path.data(), static_cast<std::size_t>(length)))
      .parent_path();
}

Library openLibrary(const std::filesystem::path& file) {
  // A path with a slash: dlopen takes it as it is, never from the search path.
  if (void* handle = ::dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL)) return {handle, {}};
  const char* error = ::dlerror();
  return {nullptr, error != nullptr ? error : "cannot be loaded"};
}

void* findEntry(void* handle, const char* name) {
  return ::dlsym(handle, name);
}

}  // namespace orvelane::media::platform
