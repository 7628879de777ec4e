// SPDX-License-Identifier: MIT
#pragma once

#include <boost/multiprecision/cpp_bin_float.hpp>
#include <boost/multiprecision/cpp_int.hpp>
#include <cstdint>

namespace orvelane {

// The 80-bit extended format (64-bit significand, round to nearest, ties to even) on every compiler
// and CPU, whatever long double is there.
using Extended = boost::multiprecision::cpp_bin_float_double_extended;
using Int128 = boost::multiprecision::int128_t;

// Boost 1.74 rounds a sum or difference wrongly when the operands' exponents differ by exactly 65:
// it drops the sticky bit and rounds a false tie. Adding in a 256-bit float is exact for every gap
// that can change the result, so the conversion back is the one rounding.
Extended sum(const Extended& a, const Extended& b);
Extended difference(const Extended& a, const Extended& b);
// Exactly, or rounded once to nearest (Boost converts wide integers by truncation).
Extended toExtended(const Int128& value);

// Plain x87 arithmetic, for measuring the core against the hardware format where it exists.
inline long double sum(long double a, long double b) {
  return a + b;
}
inline long double difference(long double a, long double b) {
  return a - b;
}
long double toLongDouble(const Int128& value);

// A finite value as sign, 64-bit significand and binary exponent: value = significand * 2^exponent.
struct BinaryValue {
  bool negative = false;
  std::uint64_t significand = 0;  // 0 for zero, otherwise its top bit is set
  int exponent = 0;
};
BinaryValue binaryValue(const Extended& value);
BinaryValue binaryValue(long double value);

}  // namespace orvelane
