// SPDX-License-Identifier: MIT
// Prints the x87 long double results for a reproducible random sample of inputs, one line each:
// the ten inputs, the result's sign, significand and exponent, then its text (or error message).
// Other CPUs check their results against this file.
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "orvelane/bitrate.h"
#include "orvelane/exception.h"
#include "orvelane/result_text.h"
#include "orvelane/testing/random_inputs.h"

int main(int argc, char** argv) {
  using namespace orvelane;
  static_assert(std::numeric_limits<long double>::digits == 64, "needs the x87 format");
  const int count = argc > 1 ? std::atoi(argv[1]) : 20000;
  testing::RandomBitrateInputs random(20261214);
  for (int i = 0; i < count; ++i) {
    const BitrateInputs in = random.next(i);
    BinaryValue value;
    std::string text;
    try {
      value = binaryValue(computeBitrate<long double>(in).result);
      text = resultText(value, U'.');
    } catch (const Exception& error) {
      text = error.message();
    }
    std::printf("%lld %lld %lld %lld %lld %lld %lld %lld %lld %lld %d %llu %d %s\n",
                static_cast<long long>(in.discMegabytes), static_cast<long long>(in.audioKbps),
                static_cast<long long>(in.overheadKbps), static_cast<long long>(in.creditsKbps),
                static_cast<long long>(in.runningHours), static_cast<long long>(in.runningMinutes),
                static_cast<long long>(in.runningSeconds), static_cast<long long>(in.creditsHours),
                static_cast<long long>(in.creditsMinutes),
                static_cast<long long>(in.creditsSeconds), value.negative ? 1 : 0,
                static_cast<unsigned long long>(value.significand), value.exponent, text.c_str());
  }
  return 0;
}
