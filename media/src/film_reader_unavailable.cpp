// SPDX-License-Identifier: MIT
#include "orvelane/media/film_reader.h"

namespace orvelane::media {

// Built without the film reader (ORVELANE_MEDIA=OFF).
FilmReading readFilm(const std::string&, Wanted, const Progress&) {
  return {std::nullopt, "this build cannot read films", false};
}

}  // namespace orvelane::media
