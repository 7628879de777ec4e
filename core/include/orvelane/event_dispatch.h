// SPDX-License-Identifier: MIT
#pragma once

#include <functional>

namespace orvelane {

class ErrorDisplay;

// Runs change and click handlers the way the window's event loop does.
//
// While the form is being created, a change raised by a text set is a plain nested call: an error
// leaves through the set into the code that made it. Once the window has been shown, every handler
// is a notification of its own: its error goes to the error display and the set returns normally.
class EventDispatch {
 public:
  explicit EventDispatch(ErrorDisplay& errorDisplay) : errorDisplay_(errorDisplay) {}

  void windowShown() { windowShown_ = true; }
  bool isWindowShown() const { return windowShown_; }

  // A handler raised by a write of the program (a text set).
  void raiseChange(const std::function<void()>& handler);
  // A handler raised by the user's own action: its error always ends at the error display.
  void raiseUserEvent(const std::function<void()>& handler);

 private:
  void runShowingErrors(const std::function<void()>& handler);

  ErrorDisplay& errorDisplay_;
  bool windowShown_ = false;
};

}  // namespace orvelane
