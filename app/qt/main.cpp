// SPDX-License-Identifier: MIT
#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <optional>

#include "orvelane/form1.h"
#include "orvelane/settings/hive_path.h"
#include "orvelane/settings/reg_file_hive.h"
#include "orvelane/settings_key.h"
#include "orvelane/ui/form_description.h"
#include "orvelane/ui/qt/accessibility.h"
#include "orvelane/ui/qt/app_icon.h"
#include "orvelane/ui/qt/display_guard.h"
#include "orvelane/ui/qt/form_fonts.h"
#include "orvelane/ui/qt/guarded_application.h"
#include "orvelane/ui/qt/main_window.h"
#include "orvelane/ui/qt/qt_platform.h"
#include "orvelane/ui/qt/qt_text.h"
#include "orvelane/ui/qt/session_end.h"
#include "window_command.h"

namespace {

// --help and --version are answered before Qt looks for a display, which they need not have.
std::optional<int> answerWithoutWindow(int argc, char** argv) {
  using orvelane::qt::WindowCommand;
  QStringList arguments;
  for (int i = 0; i < argc; ++i)
    arguments << QString::fromLocal8Bit(argv[i]);
  switch (orvelane::qt::parseWindowCommand(arguments).kind) {
    case WindowCommand::Kind::Help:
      std::fputs(orvelane::qt::windowHelpText().toLocal8Bit().constData(), stdout);
      break;
    case WindowCommand::Kind::Version:
      std::fputs(orvelane::qt::windowVersionText().toLocal8Bit().constData(), stdout);
      break;
    default:
      return std::nullopt;
  }
  return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
}

// The window, from its settings to its close; returns the program's status.
int runWindow(orvelane::qt::GuardedApplication& application) {
  using namespace orvelane;

  // What is left once Qt has taken its own options.
  const qt::WindowCommand command = qt::parseWindowCommand(QApplication::arguments());
  if (command.kind == qt::WindowCommand::Kind::Usage) {
    std::fprintf(stderr, "orvelane: %s\nTry 'orvelane --help'.\n",
                 command.problem.toLocal8Bit().constData());
    return 2;
  }
  QApplication::setApplicationName(qt::toQString(ui::windowDescription().caption));
  QApplication::setOrganizationName(qt::toQString(kMakerName));
  QGuiApplication::setDesktopFileName(ORVELANE_APP_ID);
  QApplication::setWindowIcon(qt::applicationIcon());
  qt::installFontSubstitutes();
  qt::installAccessibleInterfaces();
  if (const auto notice = qt::missingFontsNotice()) std::cerr << *notice << '\n';

  settings::RegFileHive registry(settings::defaultHivePath(), std::cerr);
  qt::QtClipboard clipboard;
  qt::QtDecimalSeparator decimalSeparator;
  qt::QtShell shell;
  qt::QtErrorDisplay errorDisplay;
  TForm1 form(Platform{clipboard, decimalSeparator, shell, errorDisplay, registry});
  application.setErrorDisplay(&errorDisplay);
  // The box goes with this function; anything after it goes to stderr.
  struct Unset {
    qt::GuardedApplication& application;
    ~Unset() { application.setErrorDisplay(nullptr); }
  } unset{application};

  std::optional<qt::MainWindow> window;
  try {
    window.emplace(form, decimalSeparator);
  } catch (const std::exception& error) {
    // A window that cannot be built from its description: nothing to start.
    std::fprintf(stderr, "orvelane: %s\n", error.what());
    return 1;
  }
  // The program ends with its window. Qt's own rule, quit on the last window closed, misses a
  // close that a Wayland compositor sends while the window's state is changing.
  window->whenClosed(
      [] { QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection); });
  qt::closeAtSessionEnd(*window, form);
  window->start();
  // orvelane FILM, as a file manager's "Open with" starts it: read once the settings are loaded,
  // from the main event loop, so that a termination signal also ends a box that the read opens.
  if (!command.films.isEmpty()) {
    QMetaObject::invokeMethod(
        &*window, [&window, films = command.films] { window->readFilms(films); },
        Qt::QueuedConnection);
  }

  return QApplication::exec();
}

// Qt 6.4's Wayland client can deadlock as the application object goes: one of its event threads
// may still hold a read of the display that no thread will finish, and the other then waits for it
// forever, so that the program outlives its window. By now the window has saved what it holds and
// is gone, so the program ends here, its output flushed, and the compositor lets go of the rest.
[[noreturn]] void endWithoutDisplayTeardown(int status) {
  std::fflush(nullptr);
  std::_Exit(status);
}

}  // namespace

int main(int argc, char** argv) {
  if (const auto status = answerWithoutWindow(argc, argv)) return *status;
  std::optional<orvelane::qt::DisplayGuard> displayGuard(std::in_place);
  orvelane::qt::GuardedApplication application(argc, argv);
  displayGuard.reset();
  const int status = runWindow(application);
  if (QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
    endWithoutDisplayTeardown(status);
  return status;
}
