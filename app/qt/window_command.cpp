// SPDX-License-Identifier: MIT
#include "window_command.h"

#include <QCommandLineParser>
#include <string>
#include <vector>

#include "orvelane/program/unknown_option.h"
#include "orvelane/settings_key.h"
#include "orvelane/ui/qt/qt_text.h"

namespace orvelane::qt {

WindowCommand parseWindowCommand(const QStringList& arguments) {
  QCommandLineParser parser;
  const QCommandLineOption help({"h", "help"}, "");
  const QCommandLineOption version({"V", "version"}, "");
  parser.addOption(help);
  parser.addOption(version);
  WindowCommand command;
  const bool parsed = parser.parse(arguments);
  // Asked for anywhere, they are answered, whatever else is wrong.
  if (parser.isSet(help)) {
    command.kind = WindowCommand::Kind::Help;
  } else if (parser.isSet(version)) {
    command.kind = WindowCommand::Kind::Version;
  } else if (!parsed) {
    command.kind = WindowCommand::Kind::Usage;
    command.problem = parser.errorText();
    // Said as orvelane-calc and GNU tools say it; Qt gives the name without its dashes.
    if (const QStringList unknown = parser.unknownOptionNames(); !unknown.isEmpty()) {
      static const std::vector<std::string> known{"--help", "--version"};
      const QString name = unknown.front();
      const QString given = (name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name;
      command.problem = QString::fromStdString(unknownOptionText(given.toStdString(), known));
    }
  } else {
    command.films = parser.positionalArguments();
  }
  return command;
}

QString windowHelpText() {
  return QStringLiteral(
             "Usage: orvelane [OPTION]... [FILM]...\n"
             "Opens the Orvelane window, which works out the video bitrate (Kbps) at which to "
             "encode\n"
             "the main part of a film so that the whole film fills a recordable disc. With FILM, "
             "the\n"
             "film's running time and audio bitrate go into the window, read as orvelane-calc "
             "reads\n"
             "them; several films give their running times summed and their audio weighted by "
             "time.\n"
             "\n"
             "  -h, --help     show this help and exit\n"
             "  -V, --version  show the version and exit\n"
             "\n"
             "Qt's own options are taken too (-platform NAME, -display DISPLAY, ...). The values "
             "are\n"
             "kept in ${XDG_CONFIG_HOME:-$HOME/.config}/") +
         toQString(kMakerName) + QStringLiteral("/") + toQString(kProgramName) +
         QStringLiteral(".reg. See orvelane(1).\n");
}

QString windowVersionText() {
  return QStringLiteral("orvelane " ORVELANE_VERSION "\n");
}

}  // namespace orvelane::qt
