// SPDX-License-Identifier: MIT
#include <windows.h>

#include <commctrl.h>
#include <objbase.h>

#include <exception>
#include <string>
#include <vector>

#include "orvelane/form1.h"
#include "orvelane/program/windows_console.h"
#include "orvelane/settings/windows_registry.h"
#include "orvelane/ui/win32/main_window.h"
#include "orvelane/ui/win32/win32_platform.h"
#include "orvelane/ui/win32/win32_text.h"
#include "window_command.h"

namespace {

// An answer that opens no window: on the console or into the pipe that started the program, or,
// started from the desktop with neither, in a message box.
int answer(const std::string& text, bool problem) {
  const DWORD which = problem ? STD_ERROR_HANDLE : STD_OUTPUT_HANDLE;
  if (!orvelane::app::writeStandard(which, text) &&
      (!AttachConsole(ATTACH_PARENT_PROCESS) || !orvelane::app::writeStandard(which, text))) {
    const std::wstring wide = orvelane::win32::toWide(text);
    MessageBoxW(nullptr, wide.c_str(), L"Orvelane", problem ? MB_ICONERROR : MB_ICONINFORMATION);
  }
  return problem ? 2 : 0;
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int showCommand) {
  using namespace orvelane;

  const win32::WindowCommand command = win32::parseWindowCommand(app::utf8Arguments());
  switch (command.kind) {
    case win32::WindowCommand::Kind::Help:
      return answer(win32::windowHelpText(), false);
    case win32::WindowCommand::Kind::Version:
      return answer(win32::windowVersionText(), false);
    case win32::WindowCommand::Kind::Usage:
      return answer("orvelane: " + command.problem + "\nTry 'orvelane --help'.\n", true);
    case win32::WindowCommand::Kind::Run:
      break;
  }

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
  if (!command.films.empty()) window.readFilms(command.films);

  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    if (window.handleDialogKeys(message)) continue;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return 0;
}
