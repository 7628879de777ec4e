// SPDX-License-Identifier: MIT
#pragma once

#include <string>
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

// The system's separator, read at start and again by reload() when the system announces a
// change; each platform says how it reads it.
class CachedDecimalSeparator : public DecimalSeparatorSource {
 public:
  char32_t decimalSeparator() const override { return separator_; }
  // Called by the platform's constructor too: a constructor cannot ask a subclass.
  void reload() { separator_ = decimalSeparatorFrom(systemText()); }

 protected:
  // The user's decimal separator as the system gives it.
  virtual std::u32string systemText() const = 0;

 private:
  char32_t separator_ = U'.';
};

}  // namespace orvelane
