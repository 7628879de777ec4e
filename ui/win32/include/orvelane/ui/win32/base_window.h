// SPDX-License-Identifier: MIT
#pragma once

#include <windows.h>

namespace orvelane::win32 {

// A window class whose window procedure hands every message to T::handleMessage, with the object
// kept in GWLP_USERDATA from WM_NCCREATE on.
template <typename T>
class BaseWindow {
 public:
  HWND window() const { return window_; }

 protected:
  static LRESULT CALLBACK windowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    T* self = nullptr;
    if (message == WM_NCCREATE) {
      const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
      self = static_cast<T*>(create->lpCreateParams);
      SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
      self->window_ = window;
    } else {
      self = reinterpret_cast<T*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    }
    return self ? self->handleMessage(message, wParam, lParam)
                : DefWindowProcW(window, message, wParam, lParam);
  }

  HWND window_ = nullptr;
};

}  // namespace orvelane::win32
