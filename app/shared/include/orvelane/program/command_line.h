// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "orvelane/program/options.h"

// The two command lines, parsed once: each value checked as strictly as the plan takes it,
// nothing cleaned, clamped or cut, and said wrong where it is, naming the option and the value.
namespace orvelane::program {

// Either the options, or what is wrong with the command line.
struct Parsed {
  std::optional<Options> options;
  std::string error;
  bool json = false;  // --json was asked for, so an error is said as JSON too
};

Parsed parseOptions(const std::vector<std::string>& arguments, Program program = Program::Calc);

}  // namespace orvelane::program
