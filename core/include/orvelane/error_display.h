// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>

namespace orvelane {

// Shows an error that escaped a handler; implemented by each front end.
class ErrorDisplay {
 public:
  virtual ~ErrorDisplay() = default;
  virtual void showError(const std::string& message) = 0;
};

// The text of the error box: a full stop is appended when the message is not empty and its last
// character sorts above '.', so "Failed to set data for 'X'" and "(...)" stay as they are.
std::string errorBoxText(std::string_view message);

}  // namespace orvelane
