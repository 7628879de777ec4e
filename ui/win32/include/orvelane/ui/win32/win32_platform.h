// SPDX-License-Identifier: MIT
#pragma once

#include <windows.h>
// After windows.h
#include <shellapi.h>

#include "orvelane/clipboard.h"
#include "orvelane/decimal_separator.h"
#include "orvelane/error_display.h"
#include "orvelane/shell.h"

namespace orvelane::win32 {

// A part of the platform that acts on behalf of the main window, which hands it its handle once
// it exists.
class OwnedByWindow {
 public:
  virtual ~OwnedByWindow() = default;
  virtual void setOwner(HWND owner) = 0;
};

// The Windows clipboard: opened, emptied of every format, given one CF_TEXT item and closed, on
// every path.
class Win32Clipboard : public Clipboard, public OwnedByWindow {
 public:
  void setOwner(HWND owner) override { owner_ = owner; }
  void setText(const std::string& utf8) override;

 private:
  HWND owner_ = nullptr;
};

// The user's LOCALE_SDECIMAL, read at start and again by reload() on WM_SETTINGCHANGE "intl".
class Win32DecimalSeparator : public CachedDecimalSeparator {
 public:
  Win32DecimalSeparator() { reload(); }

 protected:
  std::u32string systemText() const override;
};

// ShellExecuteA "open" on the address, owned by the main window; the outcome is ignored.
class Win32Shell : public Shell, public OwnedByWindow {
 public:
  using Launcher = HINSTANCE(WINAPI*)(HWND, LPCSTR, LPCSTR, LPCSTR, LPCSTR, INT);

  explicit Win32Shell(Launcher launcher = ShellExecuteA) : launcher_(launcher) {}
  void setOwner(HWND owner) override { owner_ = owner; }
  void openUrl(const std::string& url) noexcept override;

 private:
  Launcher launcher_;
  HWND owner_ = nullptr;
};

// MessageBox with the stop icon and one OK button, captioned "Orvelane", modal to every window of
// the program. The focus goes back to the control that had it.
class Win32ErrorDisplay : public ErrorDisplay {
 public:
  void showError(const std::string& message) override;
};

}  // namespace orvelane::win32
