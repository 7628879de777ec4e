#pragma once

#include <windows.h>

namespace orvelane::win32 {

// Scroll bars for a window whose children keep their places: shown while the client area is
// smaller than the children's extent, and scrolling the children when moved.
class AutoScroll {
 public:
  AutoScroll(int extentWidth, int extentHeight) : extent_{extentWidth, extentHeight} {}

  // After WM_SIZE: ranges and pages follow the new client size.
  void update(HWND window);
  // WM_HSCROLL (SB_HORZ) or WM_VSCROLL (SB_VERT).
  void scroll(HWND window, int bar, WORD request);

 private:
  void moveTo(HWND window, POINT position);

  SIZE extent_;
  POINT position_{0, 0};
};

}  // namespace orvelane::win32
