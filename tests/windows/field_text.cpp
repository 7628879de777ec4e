// SPDX-License-Identifier: MIT
// Prints the text of one field of the running Orvelane window, found by its form name, as a user
// reads it off the screen. The end-to-end test watches the result here: read while the window
// writes, the clipboard would be held open by its reader, and the window's write would fail.
// Usage: field_text.exe NAME    Status 1 when there is no such window or field.
#include <windows.h>

#include <cstdio>
#include <string>

#include "orvelane/ui/win32/main_window.h"
#include "orvelane/ui/win32/win32_text.h"

int main(int argc, char** argv) {
  using orvelane::win32::MainWindow;
  if (argc != 2) {
    std::fputs("usage: field_text NAME\n", stderr);
    return 2;
  }
  const HWND window = FindWindowW(MainWindow::windowClass(), nullptr);
  const int id = MainWindow::controlId(argv[1]);
  const HWND field = window != nullptr && id != 0 ? GetDlgItem(window, id) : nullptr;
  if (field == nullptr) return 1;
  // WM_GETTEXT, unlike GetWindowTextW, asks the control itself, in the window's process; a window
  // that does not answer in time counts as no answer.
  std::wstring text(256, L'\0');
  DWORD_PTR length = 0;
  if (SendMessageTimeoutW(field, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()),
                          SMTO_ABORTIFHUNG, 2000, &length) == 0)
    return 1;
  text.resize(static_cast<std::size_t>(length));
  std::printf("%s\n", orvelane::win32::toUtf8(text).c_str());
  return 0;
}
