// SPDX-License-Identifier: MIT
#include "media_plugin.h"

#include <vector>

#include "plugin_library.h"

namespace orvelane::media {

namespace {

namespace fs = std::filesystem;

std::string utf8(const fs::path& path) {
  const std::u8string text = path.u8string();
  return {text.begin(), text.end()};
}

MediaPlugin fromLibrary(const fs::path& file) {
  const std::string name = utf8(file);
  const platform::Library library = platform::openLibrary(file);
  if (library.handle == nullptr) {
    // The loader's words name the file that is missing, which may be one the plugin needs.
    return {nullptr, library.error.starts_with(name) ? library.error : name + ": " + library.error};
  }
  const auto version = reinterpret_cast<orvelane_media_interface_version_function>(
      platform::findEntry(library.handle, ORVELANE_MEDIA_INTERFACE_VERSION_ENTRY));
  const auto read = reinterpret_cast<orvelane_media_read_function>(
      platform::findEntry(library.handle, ORVELANE_MEDIA_READ_ENTRY));
  if (version == nullptr || read == nullptr) return {nullptr, name + ": not a media plugin"};
  if (const std::uint32_t spoken = version(); spoken != ORVELANE_MEDIA_INTERFACE_VERSION) {
    return {nullptr, name + ": speaks interface version " + std::to_string(spoken) +
                         ", this program version " +
                         std::to_string(ORVELANE_MEDIA_INTERFACE_VERSION)};
  }
  return {read, {}};
}

MediaPlugin load() {
  const auto folder = platform::programFolder();
  if (!folder)
    return {nullptr, "the program cannot tell where it is, so it cannot find the plugin"};
  std::vector<fs::path> candidates{
      (*folder / ORVELANE_MEDIA_PLUGIN_FROM_PROGRAM / ORVELANE_MEDIA_PLUGIN_NAME)
          .lexically_normal(),
      *folder / ORVELANE_MEDIA_PLUGIN_NAME};
  if (candidates[0] == candidates[1]) candidates.pop_back();
  std::string looked;
  for (const fs::path& candidate : candidates) {
    std::error_code error;
    if (fs::exists(candidate, error)) return fromLibrary(candidate);
    looked += (looked.empty() ? "" : ", ") + utf8(candidate);
  }
  return {nullptr, "not installed: no " + looked};
}

}  // namespace

const MediaPlugin& mediaPlugin() {
  static const MediaPlugin plugin = load();
  return plugin;
}

}  // namespace orvelane::media
