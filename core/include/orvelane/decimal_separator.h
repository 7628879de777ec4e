// SPDX-License-Identifier: MIT
#pragma once

#include <string_view>

namespace orvelane {

// The user's regional decimal separator. Front ends read it at start-up and again when the system
// announces a change of regional settings; the core asks for it at every calculation.
class DecimalSeparatorSource {
 public:
  virtual ~DecimalSeparatorSource() = default;
  virtual char32_t decimalSeparator() const = 0;
};

// The separator as the system reports it, taken as one character; anything else gives '.'.
char32_t decimalSeparatorFrom(std::u32string_view systemText);

}  // namespace orvelane
