// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "orvelane/bitrate.h"
#include "orvelane/exception.h"
#include "orvelane/result_text.h"

namespace orvelane {
namespace {

// On any CPU, the results must be those of x87 long double: the reference file, written on an
// x86-64 machine by orvelane_x87_reference, is named by ORVELANE_X87_REFERENCE.
TEST(Calculation, SameBitsAsTheX87ReferenceFile) {
  const char* path = std::getenv("ORVELANE_X87_REFERENCE");
  if (path == nullptr || *path == '\0') GTEST_SKIP() << "ORVELANE_X87_REFERENCE is not set";
  std::ifstream reference(path);
  ASSERT_TRUE(reference) << "cannot read " << path;

  int lines = 0;
  for (std::string line; std::getline(reference, line); ++lines) {
    std::istringstream fields(line);
    BitrateInputs in;
    int negative = 0;
    BinaryValue expected;
    fields >> in.discMegabytes >> in.audioKbps >> in.overheadKbps >> in.creditsKbps >>
        in.runningHours >> in.runningMinutes >> in.runningSeconds >> in.creditsHours >>
        in.creditsMinutes >> in.creditsSeconds >> negative >> expected.significand >>
        expected.exponent;
    std::string expectedText;
    std::getline(fields >> std::ws, expectedText);
    ASSERT_TRUE(fields || fields.eof()) << "line " << lines + 1;

    BinaryValue value;
    std::string text;
    try {
      value = binaryValue(computeBitrate<Extended>(in).result);
      text = resultText(value, U'.');
    } catch (const Exception& error) {
      text = error.message();
    }
    ASSERT_EQ(text, expectedText) << "line " << lines + 1;
    ASSERT_EQ(value.negative, negative != 0) << "line " << lines + 1;
    ASSERT_EQ(value.significand, expected.significand) << "line " << lines + 1;
    ASSERT_EQ(value.exponent, expected.exponent) << "line " << lines + 1;
  }
  EXPECT_GT(lines, 0);
}

}  // namespace
}  // namespace orvelane
