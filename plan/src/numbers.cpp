// SPDX-License-Identifier: MIT
#include "orvelane/plan/numbers.h"

namespace orvelane::plan {

using boost::multiprecision::cpp_int;

Rational rationalOf(const Extended& value) {
  const BinaryValue bits = binaryValue(value);
  Rational magnitude(cpp_int(bits.significand));
  if (bits.exponent >= 0) {
    magnitude *= Rational(cpp_int(1) << bits.exponent);
  } else {
    magnitude /= Rational(cpp_int(1) << -bits.exponent);
  }
  return bits.negative ? Rational(-magnitude) : magnitude;
}

Rational rationalOf(const Int128& value) {
  return Rational{cpp_int(value)};
}

cpp_int floorOf(const Rational& value) {
  cpp_int whole = numerator(value) / denominator(value);  // towards zero
  if (Rational(whole) > value) --whole;
  return whole;
}

cpp_int ceilOf(const Rational& value) {
  return -floorOf(-value);
}

Wide wideOf(const Rational& value) {
  return Wide(numerator(value)) / Wide(denominator(value));
}

Wide percentOf(const Int128& part, const Int128& whole) {
  return Wide(part) * 100 / Wide(whole);
}

}  // namespace orvelane::plan
