// SPDX-License-Identifier: MIT
// The plugin's two entries: the interface version it speaks, and the read of one film.
#include <cstdint>
#include <cstdio>
#include <exception>

#include "film_figures.h"
#include "film_file.h"
#include "orvelane/media/plugin_interface.h"

extern "C" {
#include <libavutil/log.h>
}

#ifdef _WIN32
#define ORVELANE_MEDIA_EXPORT __declspec(dllexport)
#else
#define ORVELANE_MEDIA_EXPORT __attribute__((visibility("default")))
#endif

namespace {

// The caller says what went wrong; libavformat's own log would only repeat it. Set as the plugin
// loads, before any read: films may be read on two threads at once.
const bool quiet = [] {
  av_log_set_level(AV_LOG_QUIET);
  return true;
}();

}  // namespace

extern "C" ORVELANE_MEDIA_EXPORT std::uint32_t orvelane_media_interface_version(void) {
  return ORVELANE_MEDIA_INTERFACE_VERSION;
}

extern "C" ORVELANE_MEDIA_EXPORT void orvelane_media_read(const char* utf8_path,
                                                          std::uint32_t wanted,
                                                          orvelane_media_facts* facts,
                                                          orvelane_media_progress progress,
                                                          void* context) {
  using namespace orvelane::media::plugin;
  if (facts == nullptr) return;
  if (facts->size != sizeof *facts || utf8_path == nullptr) {
    facts->outcome = ORVELANE_MEDIA_BAD_REQUEST;
    return;
  }
  try {
    Cancellation cancellation(progress, context);
    FilmFile film(utf8_path, cancellation);
    readFilmFacts(film, wanted, cancellation, *facts);
  } catch (const std::exception& error) {
    // Nothing may cross the C boundary but the facts.
    facts->outcome = ORVELANE_MEDIA_NOT_MEDIA;
    std::snprintf(facts->detail, sizeof facts->detail, "%s", error.what());
  }
}
