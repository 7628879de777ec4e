// SPDX-License-Identifier: MIT
#include "window_command.h"

#include <string>
#include <string_view>

#include "orvelane/program/unknown_option.h"
#include "orvelane/settings_key.h"

namespace orvelane::win32 {

WindowCommand parseWindowCommand(const std::vector<std::string>& arguments) {
  WindowCommand command;
  bool help = false;
  bool version = false;
  bool optionsEnd = false;
  for (const std::string& argument : arguments) {
    if (optionsEnd || argument == "-" || !argument.starts_with('-')) {
      command.films.push_back(argument);
    } else if (argument == "--") {
      optionsEnd = true;
    } else if (argument == "-h" || argument == "--help") {
      help = true;
    } else if (argument == "-V" || argument == "--version") {
      version = true;
    } else if (command.problem.empty()) {
      static const std::vector<std::string> known{"--help", "--version"};
      command.problem = unknownOptionText(argument, known);
    }
  }
  // Asked for anywhere, they are answered, whatever else is wrong.
  if (help) {
    command.kind = WindowCommand::Kind::Help;
  } else if (version) {
    command.kind = WindowCommand::Kind::Version;
  } else if (!command.problem.empty()) {
    command.kind = WindowCommand::Kind::Usage;
  }
  return command;
}

std::string windowHelpText() {
  return "Usage: orvelane.exe [OPTION]... [FILM]...\n"
         "Opens the Orvelane window, which works out the video bitrate (Kbps) at which to encode\n"
         "the main part of a film so that the whole film fills a recordable disc. With FILM, the\n"
         "film's running time and audio bitrate go into the window, read as orvelane-calc reads\n"
         "them; several films give their running times summed and their audio weighted by time.\n"
         "A FILM whose name starts with '-' goes after '--'.\n"
         "\n"
         "  -h, --help     show this help and exit\n"
         "  -V, --version  show the version and exit\n"
         "\n"
         "The values are kept in the registry, under " +
         std::string(kSettingsKeyPath) + ".\n";
}

std::string windowVersionText() {
  return "orvelane " ORVELANE_VERSION "\n";
}

}  // namespace orvelane::win32
