// SPDX-License-Identifier: MIT
#include "orvelane/running_time.h"

#include "orvelane/extended.h"

namespace orvelane {

ClockTexts clockTexts(std::int64_t seconds) {
  return {std::to_string(seconds / 3600), std::to_string(seconds / 60 % 60),
          std::to_string(seconds % 60)};
}

std::string clockText(std::int64_t seconds) {
  const ClockTexts clock = clockTexts(seconds);
  return clock.hours + ":" + (clock.minutes.size() < 2 ? "0" : "") + clock.minutes + ":" +
         (clock.seconds.size() < 2 ? "0" : "") + clock.seconds;
}

std::string runsTooLong(const std::string& path) {
  return path + ": the film runs longer than " + clockText(kLongestRunningSeconds) +
         ", the most the calculator takes";
}

std::string runTooLongTogether(std::int64_t seconds) {
  return "the films run " + clockText(seconds) +
         " together: " + clockText(seconds - kLongestRunningSeconds) + " longer than " +
         clockText(kLongestRunningSeconds) + ", the most the calculator takes";
}

}  // namespace orvelane
