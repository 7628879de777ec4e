// SPDX-License-Identifier: MIT
#include "orvelane/ui/win32/win32_platform.h"

#include <shellapi.h>

#include <cstring>
#include <string>

#include "orvelane/exception.h"
#include "orvelane/messages.h"
#include "orvelane/ui/form_description.h"
#include "orvelane/ui/win32/win32_text.h"

namespace orvelane::win32 {

namespace {

class OpenClipboardScope {
 public:
  explicit OpenClipboardScope(HWND owner) : open_(OpenClipboard(owner) != FALSE) {}
  ~OpenClipboardScope() {
    if (open_) CloseClipboard();
  }
  OpenClipboardScope(const OpenClipboardScope&) = delete;
  OpenClipboardScope& operator=(const OpenClipboardScope&) = delete;
  bool isOpen() const { return open_; }

 private:
  bool open_;
};

}  // namespace

void Win32Clipboard::setText(const std::string& utf8) {
  OpenClipboardScope clipboard(owner_);
  if (!clipboard.isOpen()) throw Exception(std::string(messages::kCannotOpenClipboard));
  EmptyClipboard();

  const std::string text = toAnsi(utf8);
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
  if (memory == nullptr) return;
  if (void* target = GlobalLock(memory)) {
    std::memcpy(target, text.c_str(), text.size() + 1);
    GlobalUnlock(memory);
    // The clipboard owns the memory once it has taken it.
    if (SetClipboardData(CF_TEXT, memory) != nullptr) return;
  }
  GlobalFree(memory);
}

std::u32string Win32DecimalSeparator::systemText() const {
  wchar_t text[8] = {};
  const int length = GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, text, 8);
  std::u32string separator;
  for (int i = 0; i + 1 < length; ++i)
    separator.push_back(static_cast<char32_t>(text[i]));
  return separator;
}

void Win32Shell::openUrl(const std::string& url) noexcept {
  launcher_(owner_, "open", url.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

void Win32ErrorDisplay::showError(const std::string& message) {
  const HWND focus = GetFocus();
  MessageBoxW(nullptr, toWide(errorBoxText(message)).c_str(),
              toWide(ui::windowDescription().caption).c_str(), MB_OK | MB_ICONSTOP | MB_TASKMODAL);
  if (focus != nullptr && IsWindow(focus)) SetFocus(focus);
}

}  // namespace orvelane::win32
