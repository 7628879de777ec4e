// SPDX-License-Identifier: MIT
#pragma once

#include <string>

#include "orvelane/media/plugin_interface.h"

namespace orvelane::media {

struct MediaPlugin {
  orvelane_media_read_function read = nullptr;
  std::string failure;  // why it did not load, when read is null
};

// The plugin, loaded on first use and kept for the life of the process: from where the package
// installs it, relative to the program, or else from beside the program, as in the build tree.
// Never from the loader's search path or the current folder.
const MediaPlugin& mediaPlugin();

}  // namespace orvelane::media
