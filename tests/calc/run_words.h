// SPDX-License-Identifier: MIT
#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "orvelane/calc/calc_command.h"

namespace orvelane::calc {

// orvelane-calc run on a command line split at its spaces, as a shell would split a plain one.
inline Outcome runWords(const std::string& commandLine) {
  std::istringstream words(commandLine);
  std::vector<std::string> arguments;
  for (std::string word; words >> word;)
    arguments.push_back(word);
  return run(arguments);
}

}  // namespace orvelane::calc
