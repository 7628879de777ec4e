// SPDX-License-Identifier: MIT
#include "orvelane/event_dispatch.h"

#include "orvelane/error_display.h"
#include "orvelane/exception.h"

namespace orvelane {

// Decides where a handler's Exception ends. Until windowShown() is called, a change handler's
// error unwinds into the code that raised the change; after that, as for user events, it is
// displayed and goes no further.
void EventDispatch::raiseChange(const std::function<void()>& handler) {
  if (windowShown_) {
    runShowingErrors(handler);
  } else {
    handler();
  }
}

void EventDispatch::raiseUserEvent(const std::function<void()>& handler) {
  runShowingErrors(handler);
}

void EventDispatch::runShowingErrors(const std::function<void()>& handler) {
  try {
    handler();
  } catch (const Exception& error) {
    // Other exception types are not caught here and still reach the caller.
    errorDisplay_.showError(error.message());
  }
}

}  // namespace orvelane
