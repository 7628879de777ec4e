// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

#include "orvelane/bitrate.h"
#include "orvelane/result_text.h"
#include "orvelane/testing/random_inputs.h"

namespace orvelane {
namespace {

struct Example {
  const char* name;
  BitrateInputs in;
  const char* text;  // or the message of the error
};

BitrateInputs inputs(std::int64_t disc, std::int64_t audio, std::int64_t credits,
                     std::int64_t overhead, std::array<std::int64_t, 3> running = {2, 25, 16},
                     std::array<std::int64_t, 3> start = {2, 15, 34}) {
  BitrateInputs in;
  in.discMegabytes = disc;
  in.audioKbps = audio;
  in.creditsKbps = credits;
  in.overheadKbps = overhead;
  in.runningHours = running[0], in.runningMinutes = running[1], in.runningSeconds = running[2];
  in.creditsHours = start[0], in.creditsMinutes = start[1], in.creditsSeconds = start[2];
  return in;
}

std::string textOf(const BitrateInputs& in, char32_t separator = U'.') {
  try {
    return resultText(binaryValue(computeBitrate<Extended>(in).result), separator);
  } catch (const Exception& error) {
    return error.message();
  }
}

TEST(Calculation, WorkedExamples) {
  const Example examples[] = {
      {"credits counted", inputs(4450, 192, 200, 2), "4167.93754610278"},
      {"credits bitrate 0", inputs(4450, 192, 0, 2), "3890.44240477283"},
      {"credits after the end", inputs(4450, 192, 200, 2, {2, 25, 16}, {2, 30, 0}),
       "3890.44240477283"},
      {"credits at the end", inputs(4450, 192, 200, 2, {2, 25, 16}, {2, 25, 16}),
       "3890.44240477283"},
      {"negative result is 0", inputs(1, 192, 0, 2), "0"},
      {"no running time", inputs(4450, 192, 200, 2, {0, 0, 0}), "0"},
      {"credits from the start", inputs(4450, 192, 200, 2, {2, 25, 16}, {0, 0, 0}),
       "Floating point division by zero"},
      {"nothing left over no time", inputs(0, 0, 1, 0, {0, 0, 1}, {0, 0, 0}),
       "Invalid floating point operation"},
      {"half rounds to even 0", inputs(100, 0, 2000, 0, {0, 10, 0}, {0, 9, 58}),
       "1337.79264214047"},
      {"half rounds to even 2 from 1.5", inputs(100, 0, 2000, 0, {0, 10, 0}, {0, 9, 54}),
       "1319.86531986532"},
      {"half rounds to even 2 from 2.5", inputs(100, 0, 2000, 0, {0, 10, 0}, {0, 9, 50}),
       "1328.81355932203"},
      {"largest disc", inputs(999999999999999999, 0, 0, 0, {0, 0, 1}), "8E21"},
      {"scientific", inputs(123456789012345678, 0, 0, 0, {0, 0, 1}), "9.87654312098765E20"},
      {"extended precision shows", inputs(81, 8000, 0, 100, {0, 1, 20}), "4.44089209850063E-16"},
      // Computed exactly, these credits alone overflow the disc.
      {"huge credits bitrate", inputs(4450, 192, 500000000000000000, 2), "0"},
      {"largest credits",
       inputs(999999999999999999, 999999999999999999, 999999999999999999, 999999999999999999,
              {23, 59, 59}, {0, 0, 1}),
       "0"},
  };
  for (const Example& example : examples) {
    SCOPED_TRACE(example.name);
    EXPECT_EQ(textOf(example.in), example.text);
  }
}

TEST(Calculation, ExactIntermediates) {
  const auto first = computeBitrate<Extended>(inputs(4450, 192, 200, 2));
  EXPECT_EQ(first.creditsAmount, 116594);
  EXPECT_EQ(first.creditsSize, Extended("14.57425"));
  EXPECT_EQ(first.roundedCreditsSize, 15);
  EXPECT_EQ(first.remainingSpace, 4435);
  EXPECT_EQ(first.mainDuration, 8134);

  // 582 * 5e17 + 194 does not fit 64 bits; it stays exact instead of wrapping around.
  const auto huge = computeBitrate<Extended>(inputs(4450, 192, 500000000000000000, 2));
  EXPECT_EQ(huge.creditsAmount, Int128(291000000000000000) * 1000 + 194);
  EXPECT_EQ(huge.roundedCreditsSize, Int128("36375000000000000"));
  EXPECT_EQ(huge.remainingSpace, Int128(4450) - Int128("36375000000000000"));
  EXPECT_EQ(huge.mainDuration, 8134);
  EXPECT_EQ(huge.result, 0);

  // Many films' credits go past 2^64 MB: from there every value is whole, and is taken as it is.
  BitrateInputs season = inputs(4450, 0, 8000 * (std::int64_t{1} << 40), 0, {0, 0, 0}, {0, 0, 1});
  season.runningSeconds = (std::int64_t{1} << 30) + 1;
  EXPECT_EQ(computeBitrate<Extended>(season).roundedCreditsSize, Int128(1) << 70);
  season.creditsKbps +=
      1;  // 2^70 + 134217.728, which the 64-bit significand holds as 2^70 + 134272
  EXPECT_EQ(computeBitrate<Extended>(season).roundedCreditsSize, (Int128(1) << 70) + 134272);
}

TEST(Calculation, CommaSeparator) {
  EXPECT_EQ(textOf(inputs(4450, 192, 200, 2), U','), "4167,93754610278");
  EXPECT_EQ(textOf(inputs(81, 8000, 0, 100, {0, 1, 20}), U'٫'), "4٫44089209850063E-16");
}

TEST(ResultText, GeneralFormatWith15Digits) {
  struct Row {
    const char* value;
    const char* text;
  } rows[] = {
      {"0", "0"},
      {"0.5", "0.5"},
      {"0.0001", "0.0001"},
      {"0.00001", "1E-5"},
      {"123456789012345", "123456789012345"},
      {"1234567890123456", "1.23456789012346E15"},
      {"999999999999999.5", "1E15"},
      {"8e21", "8E21"},
      {"100", "100"},
      {"1000000000000000", "1E15"},
      {"0.001", "0.001"},
      {"12.5", "12.5"},
      {"-2.5", "-2.5"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.value);
    EXPECT_EQ(resultText(binaryValue(Extended(row.value)), U'.'), row.text);
  }
}

TEST(ResultText, RoundsTo18DigitsBeforeCuttingTo15) {
  // ...49994 is ...500 at 18 digits, so the 16th digit then rounds up; ...499 stays below.
  EXPECT_EQ(resultText(binaryValue(Extended("0.10000000000000049994")), U'.'), "0.100000000000001");
  EXPECT_EQ(resultText(binaryValue(Extended("0.100000000000000499")), U'.'), "0.1");
}

// Every sum and difference is the exact one rounded once, whatever the gap between the exponents:
// the fast path for close operands and the wide one for the rest, against an exact oracle.
TEST(ExtendedArithmetic, RoundsOnceAtEveryExponentGap) {
  namespace mp = boost::multiprecision;
  using Exact = mp::number<mp::backends::cpp_bin_float<512, mp::backends::digit_base_2, void,
                                                       std::int32_t, -20000, 20000>,
                           mp::et_off>;
  std::mt19937_64 random(20261214);
  for (int i = 0; i < 200000; ++i) {
    const int gap = i % 140;
    // Full 64-bit significands, the top bit set; now and then one with a long run of zeros.
    const auto significand = [&] {
      const std::uint64_t bits = random() | (std::uint64_t{1} << 63);
      return random() % 4 == 0 ? bits & ~((std::uint64_t{1} << (random() % 63)) - 1) : bits;
    };
    Extended a = ldexp(Extended(significand()), 10);
    Extended b = ldexp(Extended(significand()), 10 - gap);
    if (random() % 2) a = -a;
    if (random() % 2) b = -b;
    if (random() % 2) std::swap(a, b);
    ASSERT_EQ(sum(a, b), Extended(Exact(a) + Exact(b))) << "gap " << gap;
    ASSERT_EQ(difference(a, b), Extended(Exact(a) - Exact(b))) << "gap " << gap;
  }
}

template <class Float>
std::pair<std::string, BinaryValue> outcome(const BitrateInputs& in) {
  try {
    const BinaryValue value = binaryValue(computeBitrate<Float>(in).result);
    return {resultText(value, U'.'), value};
  } catch (const Exception& error) {
    return {error.message(), {}};
  }
}

// Where long double is the x87 format, the portable core must give its bits exactly.
TEST(Calculation, SameBitsAsX87LongDouble) {
  if (std::numeric_limits<long double>::digits != 64) GTEST_SKIP() << "long double is not x87";
  testing::RandomBitrateInputs random(20261213);
  for (int i = 0; i < 100000; ++i) {
    const BitrateInputs in = random.next(i);
    const auto [extendedText, extended] = outcome<Extended>(in);
    const auto [x87Text, x87] = outcome<long double>(in);
    ASSERT_EQ(extendedText, x87Text) << "disc " << in.discMegabytes << " audio " << in.audioKbps
                                     << " credits " << in.creditsKbps;
    ASSERT_EQ(extended.significand, x87.significand) << extendedText;
    ASSERT_EQ(extended.exponent, x87.exponent) << extendedText;
  }
}

}  // namespace
}  // namespace orvelane
