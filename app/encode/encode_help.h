// SPDX-License-Identifier: MIT
#pragma once

#include <string>

namespace orvelane::encode {

// The --help text.
std::string encodeHelpText();

}  // namespace orvelane::encode
