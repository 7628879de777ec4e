// SPDX-License-Identifier: MIT
#pragma once

#include <string>

namespace orvelane::calc {

// A calculation's six inputs as the window's fields hold them; a time as "h:m:s".
struct InputTexts {
  std::string disc, audio, creditsBitrate, overhead, runningTime, creditsStart;
};

}  // namespace orvelane::calc
