// SPDX-License-Identifier: MIT
#include <windows.h>

#include <commctrl.h>
#include <objbase.h>
#include <shellapi.h>

#include <exception>
#include <string>
#include <vector>

#include "main_window.h"
#include "orvelane/form1.h"
#include "orvelane/settings/windows_registry.h"
#include "win32_platform.h"
#include "win32_text.h"

namespace {

// The films named on the command line (orvelane.exe FILM, as "Open with" starts it), in UTF-8.
std::vector<std::string> filmsNamed() {
  int count = 0;
  wchar_t** words = CommandLineToArgvW(GetCommandLineW(), &count);
  std::vector<std::string> films;
  for (int i = 1; words != nullptr && i < count; ++i) {
    if (std::wstring_view(words[i]) != L"--") films.push_back(orvelane::win32::toUtf8(words[i]));
  }
  LocalFree(words);
  return films;
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int showCommand) {
  using namespace orvelane;

  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&controls);
  // The shell's progress dialog, shown while a film is read, is a COM object.
  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);

  settings::WindowsRegistry registry;
  win32::Win32Clipboard clipboard;
  win32::Win32DecimalSeparator decimalSeparator;
  win32::Win32Shell shell;
  win32::Win32ErrorDisplay errorDisplay;
  TForm1 form(Platform{clipboard, decimalSeparator, shell, errorDisplay, registry});

  win32::MainWindow window(form, decimalSeparator, {&clipboard, &shell});
  try {
    if (!window.create(instance)) return 1;
  } catch (const std::exception& error) {
    // A window that cannot be built from its description: nothing to start.
    errorDisplay.showError(error.what());
    return 1;
  }
  window.start(showCommand);
  // Read once the settings are loaded, as a film dropped on the window would be.
  if (const std::vector<std::string> films = filmsNamed(); !films.empty()) window.readFilms(films);

  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    if (window.handleDialogKeys(message)) continue;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return 0;
}
