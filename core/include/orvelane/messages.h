// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>

// Every message that can reach the error display.
namespace orvelane::messages {

inline constexpr std::string_view kDivisionByZero = "Floating point division by zero";
inline constexpr std::string_view kInvalidOperation = "Invalid floating point operation";
inline constexpr std::string_view kCannotOpenClipboard = "Cannot open clipboard";

std::string notAValidInteger(std::string_view text);  // '%s' is not a valid integer value
std::string listIndexOutOfBounds(long long index);    // List index out of bounds (%d)
std::string invalidDataType(std::string_view valueName);
std::string failedToGetData(std::string_view valueName);
std::string failedToSetData(std::string_view valueName);

}  // namespace orvelane::messages
