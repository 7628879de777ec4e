// SPDX-License-Identifier: MIT
#include "orvelane/normalise.h"

#include <algorithm>
#include <charconv>
#include <limits>

#include "orvelane/exception.h"
#include "orvelane/messages.h"
#include "orvelane/utf8.h"

namespace orvelane {

// Reduces typed text to a short run of digits and parses such text into integers. What
// formatDigits returns passes isFormattedDigits, so a second cleaning finds nothing to change.
// strToInt and strToInt64 share parseInteger, which skips nothing and throws on any text that is
// not wholly an integer in range.
bool isFormattedDigits(std::string_view text) {
  return !text.empty() && text.size() <= kMaxDigits &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::string formatDigits(std::string_view text) {
  std::string digits;
  digits.reserve(std::min(text.size(), kMaxDigits));
  std::size_t characters = 0;
  for (const char byte : text) {
    const auto b = static_cast<unsigned char>(byte);
    // The limit counts characters, not digits, so dropped letters use up room too. A multi-byte
    // character counts once, by its lead byte.
    if (!utf8::isContinuation(b) && ++characters > kMaxDigits) break;
    if (b >= '0' && b <= '9') digits += byte;
  }
  return digits.empty() ? "0" : digits;
}

namespace {

template <class Integer>
Integer parseInteger(std::string_view text) {
  std::string_view digits = text;
  bool negative = false;
  if (!digits.empty() && (digits.front() == '-' || digits.front() == '+')) {
    negative = digits.front() == '-';
    digits.remove_prefix(1);
  }
  // Accumulate the magnitude as unsigned, so the type's most negative value converts too.
  using Unsigned = std::make_unsigned_t<Integer>;
  Unsigned magnitude = 0;
  const auto [end, error] =
      std::from_chars(digits.data(), digits.data() + digits.size(), magnitude);
  // A negative number may be one larger in magnitude: for 32 bits 2147483648 against 2147483647.
  const Unsigned limit = static_cast<Unsigned>(std::numeric_limits<Integer>::max()) + negative;
  // One sign is already gone, so "+-5" fails here, and the check on end refuses "12a", where
  // from_chars stops early without an error.
  if (digits.empty() || digits.front() == '+' || digits.front() == '-' || error != std::errc{} ||
      end != digits.data() + digits.size() || magnitude > limit) {
    throw Exception(messages::notAValidInteger(text));
  }
  // Negating while unsigned avoids signed overflow: for 32 bits, 0 - 2147483648 wraps to
  // 2147483648, which converts to the lowest value.
  return negative ? static_cast<Integer>(Unsigned{0} - magnitude) : static_cast<Integer>(magnitude);
}

}  // namespace

std::int32_t strToInt(std::string_view text) {
  return parseInteger<std::int32_t>(text);
}
std::int64_t strToInt64(std::string_view text) {
  return parseInteger<std::int64_t>(text);
}

}  // namespace orvelane
