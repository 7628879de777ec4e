// SPDX-License-Identifier: MIT
#include "media_probe.h"

namespace orvelane::calc {

// This build carries no demuxer.
MediaProbe probeMedia(const std::string&) {
  return {{}, "this build cannot read media files; give --running-time and --audio", {}, {}};
}

}  // namespace orvelane::calc
