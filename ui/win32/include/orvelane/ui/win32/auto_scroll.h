// SPDX-License-Identifier: MIT
#pragma once

#include <windows.h>

namespace orvelane::win32 {

// Scroll bars for a window whose children keep their places: shown while the client area is
// smaller than the children's extent, and scrolling the children when moved.
class AutoScroll {
 public:
  AutoScroll(int extentWidth, int extentHeight) : extent_{extentWidth, extentHeight} {}

  // After WM_SIZE: ranges and pages follow the new client size. Showing or hiding one bar changes
  // the client size, which can bring in the other; the bars are set until they settle.
  void update(HWND window);
  // Scrolls as little as it takes to show the whole of a child (its rectangle in client
  // coordinates), as far as the client area holds it.
  void reveal(HWND window, const RECT& child);
  // WM_HSCROLL (SB_HORZ) or WM_VSCROLL (SB_VERT).
  void scroll(HWND window, int bar, WORD request);

 private:
  void moveTo(HWND window, POINT position);

  void setBars(HWND window, const RECT& client);

  SIZE extent_;
  POINT position_{0, 0};
  bool updating_ = false;
};

}  // namespace orvelane::win32
