// SPDX-License-Identifier: MIT
#include <windows.h>

#include <atomic>

#include "orvelane/encoder/interrupts.h"

namespace orvelane::encoder {

namespace {

std::atomic<bool> noted{false};

// Windows ends the program as soon as a close, logoff or shutdown handler returns, and anyway
// after about five seconds: the handler holds on this long for the main thread to stop its child,
// clean up and end the program itself through endAsInterrupted.
constexpr DWORD kCloseGraceMilliseconds = 3000;

BOOL WINAPI noteControlEvent(DWORD event) {
  switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
      noted = true;
      return TRUE;
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
      noted = true;
      ::Sleep(kCloseGraceMilliseconds);
      return TRUE;
    default:
      return FALSE;
  }
}

}  // namespace

void noteInterrupts() {
  ::SetConsoleCtrlHandler(noteControlEvent, TRUE);
}

bool interrupted() {
  return noted;
}

void endAsInterrupted() {
  ::ExitProcess(static_cast<UINT>(STATUS_CONTROL_C_EXIT));
}

}  // namespace orvelane::encoder
