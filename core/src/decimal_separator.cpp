// SPDX-License-Identifier: MIT
#include "orvelane/decimal_separator.h"

namespace orvelane {

// Takes a one-character system text as the separator; empty or longer text gives '.'.
char32_t decimalSeparatorFrom(std::u32string_view systemText) {
  return systemText.size() == 1 ? systemText.front() : U'.';
}

}  // namespace orvelane
