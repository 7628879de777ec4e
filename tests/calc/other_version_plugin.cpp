// SPDX-License-Identifier: MIT
// A media plugin of another interface version: the loader must refuse it before calling it.
#include <cstdint>
#include <cstdlib>

#include "orvelane/media/plugin_interface.h"

extern "C" __attribute__((visibility("default"))) std::uint32_t orvelane_media_interface_version(
    void) {
  return ORVELANE_MEDIA_INTERFACE_VERSION + 1;
}

extern "C" __attribute__((visibility("default"))) void orvelane_media_read(
    const char*, std::uint32_t, orvelane_media_facts*, orvelane_media_progress, void*) {
  std::abort();  // a read through a plugin that speaks another interface
}
