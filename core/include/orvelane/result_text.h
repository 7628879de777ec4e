// SPDX-License-Identifier: MIT
#pragma once

#include <string>

#include "orvelane/extended.h"

namespace orvelane {

// The general number format with 15 significant digits: the exact value rounded to 18 digits (ties
// to even), then cut to 15 (a 16th digit of 5 or more rounds up), trailing zeros removed; fixed
// notation for decimal exponents -3..15, otherwise "dE[-]x".
std::string resultText(const BinaryValue& value, char32_t decimalSeparator);

}  // namespace orvelane
