// SPDX-License-Identifier: MIT
#include "orvelane/result_text.h"

#include <algorithm>
#include <charconv>
#include <iterator>
#include <string>
#include <vector>

#include "orvelane/utf8.h"

namespace orvelane {

namespace {

// Writes a binary floating-point value as decimal text of at most 15 significant digits, using
// integer arithmetic throughout. exactDecimal expands significand and exponent into their full
// decimal digits; resultText then rounds twice, to 18 digits half to even and to 15 half up, drops
// trailing zeros and chooses plain or E notation. A Decimal carries digits and exponent through
// these steps. The order of the two roundings matters, since the second works on what the first
// produced.
constexpr std::size_t kExactDigits = 18;
constexpr std::size_t kShownDigits = 15;

// Significant decimal digits d1..dn with value = 0.d1d2...dn * 10^exponent.
struct Decimal {
  // 1234.5 is "12345" with exponent 4, and 0.05 is "5" with exponent -1.
  std::string digits;
  int exponent = 0;
};

// A non-negative integer as base-2^32 limbs, least significant first: plain 64-bit arithmetic,
// the same on every compiler, and no more than a result needs.
using Limbs = std::vector<std::uint32_t>;

void multiplyBy(Limbs& n, std::uint32_t factor) {
  std::uint64_t carry = 0;
  for (std::uint32_t& limb : n) {
    // Cannot overflow: the largest limb times the largest factor plus a 32-bit carry still fits 64
    // bits.
    const std::uint64_t product = std::uint64_t{limb} * factor + carry;
    limb = static_cast<std::uint32_t>(product);
    carry = product >> 32;
  }
  if (carry != 0) n.push_back(static_cast<std::uint32_t>(carry));
}

// Divides in place and gives the remainder.
std::uint32_t divideBy(Limbs& n, std::uint32_t divisor) {
  std::uint64_t remainder = 0;
  for (auto limb = n.rbegin(); limb != n.rend(); ++limb) {
    // The remainder is below the divisor, so the quotient fits back into one limb.
    const std::uint64_t current = (remainder << 32) | *limb;
    *limb = static_cast<std::uint32_t>(current / divisor);
    remainder = current % divisor;
  }
  // Zero limbs at the top are removed so that a number divided down to zero is empty, which ends
  // the loop in decimalDigits.
  while (!n.empty() && n.back() == 0)
    n.pop_back();
  return static_cast<std::uint32_t>(remainder);
}

// The decimal digits of a positive integer, nine at a time.
std::string decimalDigits(Limbs n) {
  constexpr std::uint32_t kChunk = 1'000'000'000;
  constexpr std::size_t kChunkDigits = 9;
  std::vector<std::uint32_t> chunks;  // least significant first
  chunks.reserve(n.size() + 1);
  while (!n.empty())
    chunks.push_back(divideBy(n, kChunk));
  // The top chunk is written without padding, as the text must not start with zeros.
  std::string digits = std::to_string(chunks.back());
  digits.reserve(chunks.size() * kChunkDigits);
  char text[16];
  for (auto it = chunks.rbegin() + 1; it != chunks.rend(); ++it) {
    const auto end = std::to_chars(std::begin(text), std::end(text), *it).ptr;
    const auto length = static_cast<std::size_t>(end - text);
    // Lower chunks need their leading zeros: 5000000007 splits into 5 and 7 and must give "5" and
    // "000000007".
    digits.append(kChunkDigits - length, '0').append(text, length);
  }
  return digits;
}

Decimal exactDecimal(const BinaryValue& value) {
  Limbs n{static_cast<std::uint32_t>(value.significand),
          static_cast<std::uint32_t>(value.significand >> 32)};
  n.reserve(8);
  Decimal out;
  if (value.exponent >= 0) {
    const auto shift = static_cast<unsigned>(value.exponent);
    // Whole limbs are shifted in as zeros and the rest is multiplied: a shift of 70 is two zero
    // limbs, then times 2^6.
    n.insert(n.begin(), shift / 32, 0);
    multiplyBy(n, std::uint32_t{1} << (shift % 32));
    out.digits = decimalDigits(std::move(n));
    out.exponent = static_cast<int>(out.digits.size());
  } else {
    // significand / 2^k == significand * 5^k / 10^k
    const unsigned k = static_cast<unsigned>(-value.exponent);
    constexpr unsigned kPowersAtOnce = 13;  // 5^13 < 2^32
    // Multiplies by 5^k in factors that fit one limb: k = 30 takes 5^13, 5^13 and 5^4.
    for (unsigned done = 0; done < k; done += kPowersAtOnce) {
      std::uint32_t factor = 1;
      for (unsigned i = done; i < std::min(k, done + kPowersAtOnce); ++i)
        factor *= 5;
      multiplyBy(n, factor);
    }
    out.digits = decimalDigits(std::move(n));
    // For 3 / 2^2, 3 * 5^2 = 75 has two digits, and 2 - 2 gives exponent 0, so 0.75.
    out.exponent = static_cast<int>(out.digits.size()) - static_cast<int>(k);
  }
  return out;
}

// Adds one in the last place; a carry out of the first digit leaves "1" one decade up.
void incrementLastPlace(Decimal& d) {
  for (auto it = d.digits.rbegin(); it != d.digits.rend(); ++it) {
    if (*it != '9') {
      ++*it;
      return;
    }
    *it = '0';
  }
  // 999 becomes "1" with the exponent one higher. The zeros after it can be left out, as they
  // don't change the value.
  d.digits = "1";
  ++d.exponent;
}

// Needs keep to be at least 1, since the last kept digit decides a tie.
void roundToEvenAt(Decimal& d, std::size_t keep) {
  if (d.digits.size() <= keep) return;
  const char next = d.digits[keep];
  const bool restIsZero = std::all_of(d.digits.begin() + static_cast<long>(keep) + 1,
                                      d.digits.end(), [](char c) { return c == '0'; });
  const bool lastIsOdd = (d.digits[keep - 1] - '0') % 2 == 1;
  // Keeping two digits, "125" is a tie and stays at the even 12, "135" goes to 14, and "1251" is
  // above the tie and goes to 13.
  const bool up = next > '5' || (next == '5' && (!restIsZero || lastIsOdd));
  d.digits.resize(keep);
  if (up) incrementLastPlace(d);
}

void roundHalfUpAt(Decimal& d, std::size_t keep) {
  if (d.digits.size() <= keep) return;
  const bool up = d.digits[keep] >= '5';
  d.digits.resize(keep);
  if (up) incrementLastPlace(d);
}

}  // namespace

std::string resultText(const BinaryValue& value, char32_t decimalSeparator) {
  // Zero has no leading digit to place, and leaving here also drops a negative zero's sign.
  if (value.significand == 0) return "0";
  Decimal d = exactDecimal(value);
  roundToEvenAt(d, kExactDigits);
  // Digits 16 to 19 of 4996 were rounded to 500 by the step above, so the 15th digit goes up here;
  // a single rounding would have left it.
  roundHalfUpAt(d, kShownDigits);
  d.digits.erase(d.digits.find_last_not_of('0') + 1);

  const std::string separator = utf8::encode(decimalSeparator);
  const int n = static_cast<int>(d.digits.size());
  const int e = d.exponent;
  std::string text = value.negative ? "-" : "";
  // Plain notation covers 0.0001 up to 15 whole digits. Beyond that, 0.00001 becomes 1E-5 and
  // 10^15 becomes 1E15.
  if (e >= -3 && e <= 15) {
    if (e >= 1) {
      text += d.digits.substr(0, std::min(n, e));
      // Fills whole places that have no digit left: "15" with exponent 4 gives 1500.
      text.append(static_cast<std::size_t>(std::max(0, e - n)), '0');
      if (n > e) text += separator + d.digits.substr(static_cast<std::size_t>(e));
    } else {
      text += "0" + separator + std::string(static_cast<std::size_t>(-e), '0') + d.digits;
    }
  } else {
    text += d.digits.substr(0, 1);
    if (n > 1) text += separator + d.digits.substr(1);
    // One less than e, because the point now stands after the first digit and not before it.
    text += "E" + std::to_string(e - 1);
  }
  return text;
}

}  // namespace orvelane
