// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "orvelane/media/film_reader.h"
#include "orvelane/plan/stream_map.h"

namespace orvelane::plan {

// What the film tells, where it was read: its running time where no running time was given, its
// audio where no audio was.
struct FilmFigures {
  std::optional<std::int64_t> runningSeconds;
  std::optional<std::int64_t> audioKbps;
  std::int64_t subtitleKbps = 0;  // the subtitles kept, carried with the audio
};

// A film that was read, and what of it the plan took.
struct FilmRead {
  std::string path;
  media::FilmFacts facts;
  FilmFigures figures;
  std::optional<KeptStreams> kept;  // the streams the figures were made of, where read
};

}  // namespace orvelane::plan
