// SPDX-License-Identifier: MIT
#pragma once

#include <string>

#include "orvelane/calc/outcome.h"

namespace orvelane::calc {

// What went wrong, and with which status: 1 a film or the plan failed, 2 bad usage.
struct Failure {
  std::string message;
  int status = 1;
};

// One line on stderr; with --json, the same as an error object on stdout.
Outcome said(bool json, const std::string& message, int status);
Outcome said(bool json, const Failure& failure);

}  // namespace orvelane::calc
