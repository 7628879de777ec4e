// SPDX-License-Identifier: MIT
#pragma once

#include <QApplication>

#include "orvelane/error_display.h"

namespace orvelane::qt {

// The application object, with the last resort the Windows window has as well: an exception
// that no handler caught, leaving an event, is shown in the error box and the window goes on, its
// values kept, rather than taking the program down with them.
class GuardedApplication : public QApplication {
 public:
  GuardedApplication(int& argc, char** argv) : QApplication(argc, argv) {}

  // Where the error goes; until the window's is given, to stderr.
  void setErrorDisplay(ErrorDisplay* display) { errorDisplay_ = display; }

  bool notify(QObject* receiver, QEvent* event) override;

 private:
  ErrorDisplay* errorDisplay_ = nullptr;
};

}  // namespace orvelane::qt
