// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

#include "film_file.h"
#include "orvelane/media/plugin_interface.h"

namespace orvelane::media::plugin {

// Fills in the running time and each audio stream's bitrate of an open film. A figure is taken
// from the file only where the file states it exactly: a duration from the container or its
// timestamps, Matroska statistics tags, an MP4 sample table or an AVI index, a PCM stream's
// format. Anything else is measured by reading the packets through the file, so no figure is
// ever a guess that may come out low.
void readFigures(FilmFile& film, std::uint32_t wanted, Cancellation& cancellation,
                 orvelane_media_facts& facts);

// The whole read of a film being opened: how the open went, the container's name and, where it
// opened as a film, the figures.
void readFilmFacts(FilmFile& film, std::uint32_t wanted, Cancellation& cancellation,
                   orvelane_media_facts& facts);

}  // namespace orvelane::media::plugin
