// SPDX-License-Identifier: MIT
#include <dlfcn.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <string>

#include "media_probe.h"

// libavformat and the codecs it brings take far longer to load than a calculation takes, so they
// live in a plugin that orvelane-calc loads only when it is given a media file.
namespace orvelane::calc {

namespace {

using ProbeFunction = void (*)(const char*, MediaProbe*);

std::filesystem::path executableFolder() {
  std::array<char, 4096> path{};
  const ssize_t length = ::readlink("/proc/self/exe", path.data(), path.size() - 1);
  if (length <= 0) return {};
  return std::filesystem::path(std::string(path.data(), static_cast<std::size_t>(length)))
      .parent_path();
}

// Beside the program in the build tree; where the package installs it, relative to the program.
void* loadPlugin(std::string& failure) {
  const std::filesystem::path folder = executableFolder();
  for (const std::filesystem::path& candidate :
       {folder / ORVELANE_MEDIA_PLUGIN_NAME,
        folder / ORVELANE_MEDIA_PLUGIN_INSTALLED / ORVELANE_MEDIA_PLUGIN_NAME}) {
    if (void* handle = ::dlopen(candidate.c_str(), RTLD_NOW | RTLD_LOCAL)) return handle;
    if (const char* error = ::dlerror(); error && failure.empty()) failure = error;
  }
  return nullptr;
}

}  // namespace

MediaProbe probeMedia(const std::string& path) {
  static std::string failure;
  static void* const plugin = loadPlugin(failure);
  const auto probe =
      plugin ? reinterpret_cast<ProbeFunction>(::dlsym(plugin, "orvelane_probe_media")) : nullptr;
  if (probe == nullptr) {
    return {{}, "cannot read media files: the media plugin did not load (" + failure + ")", {}, {}};
  }
  MediaProbe result;
  probe(path.c_str(), &result);
  return result;
}

}  // namespace orvelane::calc
