// SPDX-License-Identifier: MIT
#include "orvelane/plan/numbers.h"

namespace orvelane::plan {

Rational rationalOf(const Extended& value) {
  const BinaryValue bits = binaryValue(value);
  Rational magnitude(boost::multiprecision::cpp_int(bits.significand));
  if (bits.exponent >= 0) {
    magnitude *= Rational(boost::multiprecision::cpp_int(1) << bits.exponent);
  } else {
    magnitude /= Rational(boost::multiprecision::cpp_int(1) << -bits.exponent);
  }
  return bits.negative ? Rational(-magnitude) : magnitude;
}

}  // namespace orvelane::plan
