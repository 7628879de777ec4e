// SPDX-License-Identifier: MIT
#include "orvelane/extended.h"

#include <cmath>
#include <limits>

namespace orvelane {

namespace {

namespace mp = boost::multiprecision;
// Wide enough to hold any sum of two extended values whose exponents differ by up to 192 exactly;
// beyond that the smaller one cannot move the rounded result.
using Wide = mp::number<
    mp::backends::cpp_bin_float<256, mp::backends::digit_base_2, void, std::int32_t, -16382, 16383>,
    mp::et_off>;

struct Parts {
  bool negative;
  std::uint64_t high;
  std::uint64_t low;
};

Parts split(const Int128& value) {
  const bool negative = value < 0;
  const Int128 magnitude = negative ? Int128(-value) : value;
  const Int128 mask = Int128(std::numeric_limits<std::uint64_t>::max());
  return {negative, static_cast<std::uint64_t>(magnitude >> 64),
          static_cast<std::uint64_t>(magnitude & mask)};
}

// Boost's own operation aligns operands whose exponents differ by less than 64 in a double-width
// integer, exactly, before its one rounding; its fault lies beyond that. The wide path costs
// several times as much, and the calculation's operands are nearly always this close.
bool closeExponents(const Extended& a, const Extended& b) {
  if (a == 0 || b == 0 || !isfinite(a) || !isfinite(b)) return false;
  const auto gap = static_cast<long>(a.backend().exponent()) - b.backend().exponent();
  return gap > -64 && gap < 64;
}

}  // namespace

Extended sum(const Extended& a, const Extended& b) {
  if (closeExponents(a, b)) return a + b;
  return Extended(Wide(a) + Wide(b));
}

Extended difference(const Extended& a, const Extended& b) {
  if (closeExponents(a, b)) return a - b;
  return Extended(Wide(a) - Wide(b));
}

Extended toExtended(const Int128& value) {
  const Parts parts = split(value);
  const Wide exact = ldexp(Wide(parts.high), 64) + Wide(parts.low);
  const Extended rounded(exact);
  return parts.negative ? Extended(-rounded) : rounded;
}

long double toLongDouble(const Int128& value) {
  const Parts parts = split(value);
  const long double rounded =
      std::ldexp(static_cast<long double>(parts.high), 64) + static_cast<long double>(parts.low);
  return parts.negative ? -rounded : rounded;
}

BinaryValue binaryValue(const Extended& value) {
  if (value == 0) return {};
  int exponent = 0;
  const Extended fraction = frexp(abs(value), &exponent);
  return {value < 0, static_cast<std::uint64_t>(ldexp(fraction, 64)), exponent - 64};
}

BinaryValue binaryValue(long double value) {
  if (value == 0) return {};
  int exponent = 0;
  const long double fraction = std::frexp(std::fabs(value), &exponent);
  return {value < 0, static_cast<std::uint64_t>(std::ldexp(fraction, 64)), exponent - 64};
}

}  // namespace orvelane
