// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <span>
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

// A bitrate that runs for so many seconds: one film's audio.
struct TimedBitrate {
  std::int64_t kbps = 0;
  std::int64_t seconds = 0;
};
// The bitrate that carries the parts' kilobits over their seconds summed, rounded up: never
// fewer bits than the parts. Whole numbers in 128 bits, for parts up to 18 digits each.
std::int64_t timeWeightedKbps(std::span<const TimedBitrate> parts);

}  // namespace orvelane
