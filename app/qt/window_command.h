// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <QStringList>

namespace orvelane::qt {

// What the window's command line asks for: orvelane [OPTION]... [FILM].
struct WindowCommand {
  enum class Kind { Run, Help, Version, Usage };
  Kind kind = Kind::Run;
  QStringList films;  // for Run; every name given, so that two are refused as a drop of two is
  QString problem;    // for Usage
};

// The arguments with the program's name first. Qt's own options (-platform, -display, ...) are
// taken out by QApplication; before it has run they are Usage, which only --help and --version
// are looked for then.
WindowCommand parseWindowCommand(const QStringList& arguments);

QString windowHelpText();
QString windowVersionText();

}  // namespace orvelane::qt
