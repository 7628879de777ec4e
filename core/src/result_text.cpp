// SPDX-License-Identifier: MIT
#include "orvelane/result_text.h"

#include <algorithm>
#include <vector>

#include "orvelane/utf8.h"

namespace orvelane {

namespace {

constexpr std::size_t kExactDigits = 18;
constexpr std::size_t kShownDigits = 15;

// Significant decimal digits d1..dn with value = 0.d1d2...dn * 10^exponent.
struct Decimal {
  std::string digits;
  int exponent = 0;
};

using boost::multiprecision::cpp_int;

// The decimal digits of a positive integer, eighteen at a time.
std::string decimalDigits(cpp_int n) {
  constexpr std::uint64_t kChunk = 1'000'000'000'000'000'000;
  std::vector<std::uint64_t> chunks;  // least significant first
  while (n > 0) {
    cpp_int quotient, remainder;
    boost::multiprecision::divide_qr(n, cpp_int(kChunk), quotient, remainder);
    chunks.push_back(static_cast<std::uint64_t>(remainder));
    n = std::move(quotient);
  }
  std::string digits = std::to_string(chunks.back());
  for (auto it = chunks.rbegin() + 1; it != chunks.rend(); ++it) {
    const std::string chunk = std::to_string(*it);
    digits.append(kExactDigits - chunk.size(), '0').append(chunk);
  }
  return digits;
}

Decimal exactDecimal(const BinaryValue& value) {
  Decimal out;
  if (value.exponent >= 0) {
    out.digits = decimalDigits(cpp_int(value.significand) << value.exponent);
    out.exponent = static_cast<int>(out.digits.size());
  } else {
    // significand / 2^k == significand * 5^k / 10^k
    const unsigned k = static_cast<unsigned>(-value.exponent);
    out.digits =
        decimalDigits(cpp_int(value.significand) * boost::multiprecision::pow(cpp_int(5), k));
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
  d.digits = "1";
  ++d.exponent;
}

void roundToEvenAt(Decimal& d, std::size_t keep) {
  if (d.digits.size() <= keep) return;
  const char next = d.digits[keep];
  const bool restIsZero = std::all_of(d.digits.begin() + static_cast<long>(keep) + 1,
                                      d.digits.end(), [](char c) { return c == '0'; });
  const bool lastIsOdd = (d.digits[keep - 1] - '0') % 2 == 1;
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
  if (value.significand == 0) return "0";
  Decimal d = exactDecimal(value);
  roundToEvenAt(d, kExactDigits);
  roundHalfUpAt(d, kShownDigits);
  d.digits.erase(d.digits.find_last_not_of('0') + 1);

  const std::string separator = utf8::encode(decimalSeparator);
  const int n = static_cast<int>(d.digits.size());
  const int e = d.exponent;
  std::string text = value.negative ? "-" : "";
  if (e >= -3 && e <= 15) {
    if (e >= 1) {
      text += d.digits.substr(0, std::min(n, e));
      text.append(static_cast<std::size_t>(std::max(0, e - n)), '0');
      if (n > e) text += separator + d.digits.substr(static_cast<std::size_t>(e));
    } else {
      text += "0" + separator + std::string(static_cast<std::size_t>(-e), '0') + d.digits;
    }
  } else {
    text += d.digits.substr(0, 1);
    if (n > 1) text += separator + d.digits.substr(1);
    text += "E" + std::to_string(e - 1);
  }
  return text;
}

}  // namespace orvelane
