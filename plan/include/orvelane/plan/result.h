// SPDX-License-Identifier: MIT
#pragma once

#include <string>

#include "orvelane/extended.h"

namespace orvelane::plan {

// The video bitrate a plan gives, and its text.
struct Result {
  Extended kbps;
  std::string text;
};

// As the window shows it: 15 significant digits.
Result shownResult(const Extended& kbps, char32_t separator);
// The bitrate to encode at: with integer, rounded down to a whole Kbps so that the films still
// fit, and written out in full; otherwise as shown.
Result encodedResult(const Extended& kbps, bool integer, char32_t separator);

}  // namespace orvelane::plan
