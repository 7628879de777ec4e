// SPDX-License-Identifier: MIT
#pragma once

#include <windows.h>
// After windows.h
#include <oleacc.h>

#include <string_view>

namespace orvelane::win32 {

// Names controls for Microsoft Active Accessibility, and so for UI Automation, by dynamic
// annotation: the name, role or live setting an accessibility client asks a control for is the
// one given here.
class ScreenReaderNames {
 public:
  // The system's annotation service.
  ScreenReaderNames();
  ~ScreenReaderNames();
  // Another service (a test's), in place of the system's.
  void use(IAccPropServices* services);
  ScreenReaderNames(const ScreenReaderNames&) = delete;
  ScreenReaderNames& operator=(const ScreenReaderNames&) = delete;

  // False when the system's annotation service is not there, or refused the name.
  bool name(HWND control, std::string_view utf8Name);
  // The key that presses a control from anywhere in the window ("F1").
  bool shortcut(HWND control, std::string_view key);
  // A control whose changes a screen reader reads out when it is done speaking, without the
  // focus: UI Automation's polite live region. Each change is then told with liveRegionChanged().
  bool politeLiveRegion(HWND control);
  static void liveRegionChanged(HWND control);
  // Before the control goes: the service keeps its annotations until they are cleared.
  void clear(HWND control);

 private:
  bool comStarted_ = false;
  IAccPropServices* services_ = nullptr;
};

}  // namespace orvelane::win32
