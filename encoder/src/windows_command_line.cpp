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

namespace {

constexpr std::string_view kCmdMetacharacters = "&|<>()^,;=";

std::string cmdWord(const std::string& word) {
  if (word.find_first_of("\"%!") != std::string::npos) {
    // Outside quotes as cmd.exe reads it: each of its characters escaped, quotes too.
    std::string escaped;
    for (const char c : quoteWindowsArgument(word)) {
      if (c == '"' || c == '%' || c == '!' || kCmdMetacharacters.find(c) != std::string::npos)
        escaped += '^';
      escaped += c;
    }
    return escaped;
  }
  if (!word.empty() && word.find_first_of(" \t\n\v") == std::string::npos &&
      word.find_first_of(kCmdMetacharacters) == std::string::npos)
    return word;
  // Always in quotes, so that cmd.exe takes its metacharacters as they are; the backslashes
  // before the closing quote doubled.
  std::size_t trailing = 0;
  while (trailing < word.size() && word[word.size() - 1 - trailing] == '\\')
    ++trailing;
  return '"' + word + std::string(trailing, '\\') + '"';
}

}  // namespace

std::string cmdLine(const std::vector<std::string>& words) {
  std::string line;
  for (const std::string& word : words) {
    if (!line.empty()) line += ' ';
    line += cmdWord(word);
  }
  return line;
}

}  // namespace orvelane::encoder
