// SPDX-License-Identifier: MIT
#pragma once

#include <string>

namespace orvelane::calc {

// The --help text.
std::string helpText();

}  // namespace orvelane::calc
