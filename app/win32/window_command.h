// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <vector>

namespace orvelane::win32 {

// What orvelane.exe's command line asks for: orvelane.exe [OPTION]... [FILM], as orvelane's.
struct WindowCommand {
  enum class Kind { Run, Help, Version, Usage };
  Kind kind = Kind::Run;
  std::vector<std::string> films;  // for Run: every name given, each refused as a drop would be
  std::string problem;             // for Usage
};

// The arguments after the program's name, in UTF-8. --help and --version are answered wherever
// they stand before "--"; any other word that starts with "-" there is an unknown option, never
// a film. After "--" every word is a film.
WindowCommand parseWindowCommand(const std::vector<std::string>& arguments);

std::string windowHelpText();
std::string windowVersionText();

}  // namespace orvelane::win32
