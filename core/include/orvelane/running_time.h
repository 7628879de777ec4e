// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string>

// A running time as the form's three clock fields hold it: hours, minutes and seconds.
namespace orvelane {

// The most the clock fields hold.
inline constexpr std::int64_t kLongestRunningSeconds = 23 * 3600 + 59 * 60 + 59;

struct ClockTexts {
  std::string hours, minutes, seconds;
};

// Whole seconds as the fields' texts: 8716 is "2", "25", "16".
ClockTexts clockTexts(std::int64_t seconds);
// Whole seconds as H:MM:SS: 8716 is "2:25:16".
std::string clockText(std::int64_t seconds);

// "<path>: the film runs longer than 23:59:59, the most the calculator takes"
std::string runsTooLong(const std::string& path);
// "the films run 25:00:00 together: 1:00:01 longer than 23:59:59, the most the calculator takes"
std::string runTooLongTogether(std::int64_t seconds);

}  // namespace orvelane
