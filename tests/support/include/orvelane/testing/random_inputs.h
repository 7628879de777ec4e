// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstdint>
#include <random>

#include "orvelane/bitrate.h"

namespace orvelane::testing {

// Reproducible random calculator inputs that reach the awkward corners: digit strings of every
// length, short running times beside huge bitrates, and now and then an 18-digit credits bitrate.
class RandomBitrateInputs {
 public:
  explicit RandomBitrateInputs(std::uint64_t seed) : random_(seed) {}

  BitrateInputs next(int index) {
    BitrateInputs in;
    in.discMegabytes = digits(18);
    in.audioKbps = digits(7);
    in.creditsKbps = digits(index % 10 == 0 ? 18 : 5);
    in.overheadKbps = digits(4);
    const auto running = time();
    const auto start = time();
    in.runningHours = running[0], in.runningMinutes = running[1], in.runningSeconds = running[2];
    in.creditsHours = start[0], in.creditsMinutes = start[1], in.creditsSeconds = start[2];
    return in;
  }

 private:
  std::int64_t digits(int maxDigits) {
    const int count = static_cast<int>(random_() % static_cast<unsigned>(maxDigits)) + 1;
    std::int64_t value = 0;
    for (int i = 0; i < count; ++i)
      value = value * 10 + static_cast<std::int64_t>(random_() % 10);
    return value;
  }
  std::int64_t below(std::int64_t limit) { return static_cast<std::int64_t>(random_() % limit); }
  std::array<std::int64_t, 3> time() {
    const auto kind = random_() % 3;
    return {kind == 0 ? below(24) : 0, kind < 2 ? below(60) : 0, below(60)};
  }

  std::mt19937_64 random_;
};

}  // namespace orvelane::testing
