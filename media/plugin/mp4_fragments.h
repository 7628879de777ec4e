// SPDX-License-Identifier: MIT
#pragma once

#include "film_bytes.h"

namespace orvelane::media::plugin {

// True when an MP4 file is fragmented (a moof box at its top, or an mvex box in its moov), or
// when its boxes cannot be walked: libavformat then indexes its fragments only as it reads them,
// so the sample table it has after the header is not the whole stream.
bool hasMovieFragments(AVIOContext& io);

}  // namespace orvelane::media::plugin
