// SPDX-License-Identifier: MIT
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace orvelane {

// "unrecognized option '--dics'; did you mean '--disc'?": the option as given, and the known
// option it most likely stands for, where one stands out.
std::string unknownOptionText(std::string_view argument, std::span<const std::string> known);

}  // namespace orvelane
