// SPDX-License-Identifier: MIT
#include "orvelane/ui/qt/guarded_application.h"

#include <cstdio>
#include <exception>

namespace orvelane::qt {

bool GuardedApplication::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (const std::exception& error) {
    if (errorDisplay_ != nullptr) {
      errorDisplay_->showError(error.what());
    } else {
      std::fprintf(stderr, "orvelane: %s\n", error.what());
    }
    return true;  // handled: nothing else is to be done with the event
  }
}

}  // namespace orvelane::qt
