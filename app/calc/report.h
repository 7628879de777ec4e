// SPDX-License-Identifier: MIT
#pragma once

#include <string>

#include "orvelane/bitrate.h"
#include "orvelane/form1.h"

namespace orvelane::calc {

// The steps of one calculation the form has just made, as text or as JSON.
std::string explainText(const TForm1& form, const BitrateInputs& in,
                        const BitrateBreakdown<Extended>& b, char32_t separator);
// Numbers as JSON numbers where a reader's double holds them exactly.
std::string jsonText(const TForm1& form, const BitrateInputs& in,
                     const BitrateBreakdown<Extended>& b);
// The result rounded down to a whole Kbps, so that the film still fits.
std::string wholeKbpsText(const BitrateBreakdown<Extended>& b);
std::string jsonString(std::string_view text);

}  // namespace orvelane::calc
