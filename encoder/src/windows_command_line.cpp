// SPDX-License-Identifier: MIT
#include "orvelane/encoder/windows_command_line.h"

namespace orvelane::encoder {

std::string quoteWindowsArgument(std::string_view argument) {
  if (!argument.empty() && argument.find_first_of(" \t\n\v\"") == std::string_view::npos)
    return std::string(argument);
  std::string quoted = "\"";
  std::size_t backslashes = 0;
  for (const char c : argument) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    // Backslashes are literal unless a quote follows them.
    quoted.append(c == '"' ? 2 * backslashes + 1 : backslashes, '\\');
    backslashes = 0;
    quoted += c;
  }
  // The closing quote must stay a quote.
  quoted.append(2 * backslashes, '\\');
  quoted += '"';
  return quoted;
}

std::optional<std::string> windowsCommandLine(const std::vector<std::string>& arguments) {
  std::string line;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (i > 0) {
      line += ' ';
      line += quoteWindowsArgument(argument);
      continue;
    }
    if (argument.find('"') != std::string::npos) return std::nullopt;
    const bool plain = !argument.empty() && argument.find_first_of(" \t") == std::string::npos;
    line += plain ? argument : '"' + argument + '"';
  }
  return line;
}

}  // namespace orvelane::encoder
