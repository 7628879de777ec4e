// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <vector>

namespace orvelane::calc {

// Runs orvelane-calc and prints what it says; the process's exit status. A failed write to
// stdout is reported, with status 1.
int runAndPrint(const std::vector<std::string>& arguments);

}  // namespace orvelane::calc
