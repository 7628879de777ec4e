// SPDX-License-Identifier: MIT
// Ctrl-C and its kin, noted instead of ending the program so that it can stop its child and clean
// up first: one header, one source per system (interrupts_posix.cpp, interrupts_windows.cpp).
#pragma once

namespace orvelane::encoder {

// From now on SIGINT and SIGTERM (POSIX), or Ctrl-C, Ctrl-Break and the console's close, logoff
// and shutdown events (Windows), are noted rather than ending the program. On Windows the close
// events leave the program only a few seconds: the cleanup between interrupted() turning true and
// endAsInterrupted() must be short.
void noteInterrupts();

// Whether one has been noted.
bool interrupted();

// Ends the program as the interrupt would have: POSIX raises the noted signal (SIGINT if none)
// with its default action, so a shell sees status 130 for Ctrl-C; Windows exits with
// STATUS_CONTROL_C_EXIT, as a console program killed by Ctrl-C does.
[[noreturn]] void endAsInterrupted();

}  // namespace orvelane::encoder
