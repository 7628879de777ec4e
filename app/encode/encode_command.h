// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <vector>

namespace orvelane::encode {

// One run of orvelane-encode over its arguments (without the program name): the exit status. It
// may end the program as interrupted instead, once it has cleaned up after itself.
int runEncode(const std::vector<std::string>& arguments);

}  // namespace orvelane::encode
