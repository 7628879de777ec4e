// SPDX-License-Identifier: MIT
#pragma once

#include <filesystem>
#include <string>

namespace orvelane::media::plugin {

// A film's name as the caller gives it, in UTF-8, as a path of this system (UTF-16 on Windows).
inline std::filesystem::path localPath(const std::string& utf8Path) {
  return std::filesystem::path(std::u8string(utf8Path.begin(), utf8Path.end()));
}

}  // namespace orvelane::media::plugin
