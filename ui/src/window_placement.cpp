// SPDX-License-Identifier: MIT
#include "orvelane/ui/window_placement.h"

#include <algorithm>
#include <cstdint>

namespace orvelane::ui {

Point centredOrigin(int screenWidth, int screenHeight, int outerWidth, int outerHeight) {
  return {std::max(0, (screenWidth - outerWidth) / 2),
          std::max(0, (screenHeight - outerHeight) / 2)};
}

int scaledToDpi(int designPixels, int dpi) {
  const std::int64_t product = std::int64_t{designPixels} * dpi;
  const std::int64_t half = 96 / 2;
  return static_cast<int>(product >= 0 ? (product + half) / 96 : (product - half) / 96);
}

}  // namespace orvelane::ui
