// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace orvelane::encoder {

// Why an encode ends early, and with which status: 1 a failure, 2 bad usage, below 0 interrupted.
struct Stop {
  Stop(std::string text, int exitStatus = 1, std::vector<std::string> lines = {})
      : message(std::move(text)), status(exitStatus), detail(std::move(lines)) {}
  std::string message;
  int status;
  std::vector<std::string> detail;  // lines shown under it: what ffmpeg said last
  bool interrupted() const { return status < 0; }
};

inline Stop interruptedStop() {
  return Stop{"interrupted", -1};
}

}  // namespace orvelane::encoder
