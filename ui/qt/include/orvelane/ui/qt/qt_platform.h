// SPDX-License-Identifier: MIT
#pragma once

#include <string>

#include "orvelane/clipboard.h"
#include "orvelane/decimal_separator.h"
#include "orvelane/error_display.h"
#include "orvelane/shell.h"

namespace orvelane::qt {

// The system clipboard: its whole content becomes one plain-text item.
class QtClipboard : public Clipboard {
 public:
  void setText(const std::string& utf8) override;
};

// The user's locale's decimal separator.
class QtDecimalSeparator : public CachedDecimalSeparator {
 public:
  QtDecimalSeparator() { reload(); }

 protected:
  std::u32string systemText() const override;
};

// Opens web addresses with the desktop's handler for them.
class QtShell : public Shell {
 public:
  void openUrl(const std::string& url) noexcept override;
};

// A critical message box captioned "Orvelane", modal to the whole program. The focus goes back to
// the control that had it.
class QtErrorDisplay : public ErrorDisplay {
 public:
  void showError(const std::string& message) override;
};

}  // namespace orvelane::qt
