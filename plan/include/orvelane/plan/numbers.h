// SPDX-License-Identifier: MIT
#pragma once

#include <boost/multiprecision/cpp_bin_float.hpp>
#include <boost/multiprecision/cpp_int.hpp>
#include <cstdint>

#include "orvelane/extended.h"

// The plan's numbers: whole numbers in 128 bits, rates as exact fractions.
namespace orvelane::plan {

using Rational = boost::multiprecision::cpp_rational;
// Enough digits that a share of a disc of any size shows its two decimals right.
using Wide = boost::multiprecision::cpp_bin_float_50;

inline constexpr std::int64_t kBytesPerKilobit = 125;

// A bitrate exactly: every Extended is a binary fraction.
Rational rationalOf(const Extended& value);
Rational rationalOf(const Int128& value);
// The whole number at or below the value, and at or above it.
boost::multiprecision::cpp_int floorOf(const Rational& value);
boost::multiprecision::cpp_int ceilOf(const Rational& value);
// To as many digits as a report prints.
Wide wideOf(const Rational& value);
// What share of a whole a part is, in percent; the whole more than 0.
Wide percentOf(const Int128& part, const Int128& whole);

}  // namespace orvelane::plan
