// SPDX-License-Identifier: MIT
#pragma once

#include <string>

#include "field_texts.h"

namespace orvelane::calc {

struct MediaProbe {
  MediaFacts facts;
  std::string error;            // set when the file cannot be read as a film at all
  std::string durationProblem;  // why there is no running time, when there is none
  std::string audioProblem;     // why there is no audio bitrate, when there is none
};

// Reads the running time (rounded up to a whole second) and the summed bitrate of the audio
// streams (Kbps, rounded up) from a media file, in process. The file is only read.
MediaProbe probeMedia(const std::string& path);

}  // namespace orvelane::calc
