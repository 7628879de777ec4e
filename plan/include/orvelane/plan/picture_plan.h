// SPDX-License-Identifier: MIT
#pragma once

#include <optional>

namespace orvelane::plan {

// The frame size a film's picture takes; 0 by 0 where the film has no picture.
struct FrameSize {
  int width = 0;
  int height = 0;
  bool operator==(const FrameSize&) const = default;
};

// What the picture of a film is made into before it is encoded.
struct PicturePlan {
  // The rectangle kept of the source's frame, where borders are left out.
  struct Crop {
    int width = 0;
    int height = 0;
    int x = 0;
    int y = 0;
    bool operator==(const Crop&) const = default;
  };
  std::optional<Crop> crop;
  bool deinterlace = false;        // into frames (bwdif): the source's fields are a film's
  bool keepInterlaced = false;     // encoded as fields, as a DVD carries them
  bool topFieldFirst = true;       // where kept interlaced
  std::optional<FrameSize> scale;  // the size encoded, where not the source's (or its crop's)
};

}  // namespace orvelane::plan
