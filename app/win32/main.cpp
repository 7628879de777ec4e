#include <windows.h>

#include <commctrl.h>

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
  if (!window.create(instance)) return 1;
  clipboard.setOwner(window.window());
  form.create();
  window.showCentred(showCommand);
  form.windowShown();

  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    if (window.handleDialogKeys(message)) continue;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return 0;
}
