// SPDX-License-Identifier: MIT
#pragma once

namespace orvelane::qt {

// While the application object connects to the display: should it fail, the program says why in
// one line and ends with status 1, instead of Qt's several lines and an abort. With no display
// at all, the line says that; for any other cause it gives Qt's own reason. What Qt says
// meanwhile is held back and passed on once the connection stands.
class DisplayGuard {
 public:
  DisplayGuard();
  ~DisplayGuard();
  DisplayGuard(const DisplayGuard&) = delete;
  DisplayGuard& operator=(const DisplayGuard&) = delete;
};

}  // namespace orvelane::qt
