// SPDX-License-Identifier: MIT
#include <windows.h>

#include <commctrl.h>

#include <exception>

#include "main_window.h"
#include "orvelane/form1.h"
#include "orvelane/settings/windows_registry.h"
#include "win32_platform.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int showCommand) {
  using namespace orvelane;

  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&controls);

  settings::WindowsRegistry registry;
  win32::Win32Clipboard clipboard;
  win32::Win32DecimalSeparator decimalSeparator;
  win32::Win32Shell shell;
  win32::Win32ErrorDisplay errorDisplay;
  TForm1 form(Platform{clipboard, decimalSeparator, shell, errorDisplay, registry});

  win32::MainWindow window(form, decimalSeparator);
  try {
    if (!window.create(instance)) return 1;
  } catch (const std::exception& error) {
    // A window that cannot be built from its description: nothing to start.
    errorDisplay.showError(error.what());
    return 1;
  }
  clipboard.setOwner(window.window());
  shell.setOwner(window.window());
  window.start(showCommand);

  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    if (window.handleDialogKeys(message)) continue;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return 0;
}
