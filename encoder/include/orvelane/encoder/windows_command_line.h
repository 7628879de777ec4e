// SPDX-License-Identifier: MIT
// Windows hands a program one command line, which the program splits into its argv itself.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvelane::encoder {

// One argument written so that CommandLineToArgvW (as ffmpeg reads its arguments) gives it back
// byte for byte: quoted when empty or holding a space, tab or quote; inside quotes, a quote is
// escaped with a backslash and the backslashes before a quote or the closing quote are doubled.
std::string quoteWindowsArgument(std::string_view argument);

// The whole command line, arguments[0] first. The program's name follows a rule of its own (up
// to the next quote, backslashes as they are), so a name holding a quote cannot be written: then
// nullopt.
std::optional<std::string> windowsCommandLine(const std::vector<std::string>& arguments);

// The words as a line that cmd.exe runs as it stands, typed or through "cmd /c": each quoted as
// CommandLineToArgvW reads it, and in quotes wherever cmd.exe would take one of its own
// metacharacters (& | < > ( ) ^ , ;). A word holding a quote, % or ! has every metacharacter of its
// own and its quotes escaped with ^ instead, so that no variable is expanded: "%x%" becomes
// ^%x^%, the name "x^" that no variable has (delayed expansion off, as cmd.exe starts).
std::string cmdLine(const std::vector<std::string>& words);

}  // namespace orvelane::encoder
