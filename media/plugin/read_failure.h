// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string>

#include "film_file.h"

namespace orvelane::media::plugin {

// Why a film could not be read to its end, in the reader's words: what the film is, where the
// reading stopped, and libavformat's own words after them in parentheses. `readToUs`: where its
// last packet read ended, or kEarliest.
std::string readFailureText(FilmFile& film, int code, std::int64_t readToUs);

}  // namespace orvelane::media::plugin
