// SPDX-License-Identifier: MIT
#pragma once

#include <windows.h>

#include <string>
#include <string_view>
#include <vector>

namespace orvelane::app {

// The standard handle when it is a console, which takes text in its own code page; null for a
// pipe, a file or no handle at all.
HANDLE consoleOf(DWORD which);

// Writes UTF-8 text to a console in UTF-16, so that a film's name in any script reads right.
// False, with errno set, when it could not be written.
bool writeConsole(HANDLE console, std::string_view text);

// Writes UTF-8 text to a standard handle: to a console in UTF-16, so that a film's name in any
// script reads right, and to a pipe or a file as the UTF-8 bytes. False, with errno set, when it
// could not be written or there is no such handle.
bool writeStandard(DWORD which, std::string_view text);

// The process's arguments, the program's name left out, in UTF-8.
std::vector<std::string> utf8Arguments();

}  // namespace orvelane::app
