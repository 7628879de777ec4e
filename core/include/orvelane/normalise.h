// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace orvelane {

// Longest digit string a field holds; its value always fits a signed 64-bit integer.
inline constexpr std::size_t kMaxDigits = 18;
// The largest value such a string holds.
inline constexpr std::int64_t kLargestFieldValue = 999'999'999'999'999'999;

// The decimal digits among the first 18 characters of a text, or "0" when there are none.
// Characters are counted as UTF-8 sequences; leading zeros are kept.
std::string formatDigits(std::string_view text);
// Whether formatDigits leaves the text as it is: 1 to 18 digits and nothing else.
bool isFormattedDigits(std::string_view text);

// Decimal text to integer. Both throw Exception("'text' is not a valid integer value") for anything
// but an optionally signed run of digits within the type's range.
std::int32_t strToInt(std::string_view text);
std::int64_t strToInt64(std::string_view text);

}  // namespace orvelane
