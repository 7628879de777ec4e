// SPDX-License-Identifier: MIT
#include "timeline.h"

#include <algorithm>

namespace orvelane::media::plugin {

namespace {

// B-frames put presentation times out of order by well under this; a cut puts them back further.
// It also bounds the step between two packets of a stream that counts as one packet's length.
constexpr std::uint64_t kStepBackUs = 1'000'000;
constexpr std::int64_t kNever = std::numeric_limits<std::int64_t>::min();

// b - a, for any two times with a < b: the difference may not fit an int64, but fits a uint64.
std::uint64_t distance(std::int64_t a, std::int64_t b) {
  return static_cast<std::uint64_t>(b) - static_cast<std::uint64_t>(a);
}

bool wellBefore(std::int64_t time, std::int64_t other) {
  return time < other && distance(time, other) > kStepBackUs;
}

}  // namespace

void Timeline::add(std::size_t stream, std::int64_t orderUs, std::int64_t startUs,
                   std::int64_t endUs) {
  if (stream >= clocks_.size()) clocks_.resize(stream + 1);
  if (runs_.empty()) runs_.emplace_back();
  Clock& clock = clocks_[stream];
  if (!clock.started) {
    // A stream that first appears well behind the latest run is the first to come through a cut
    // that the others have yet to reach; otherwise it joins the latest run.
    const std::int64_t latest = runs_.back().latestOrderUs;
    if (latest != kNever && wellBefore(orderUs, latest)) runs_.emplace_back();
    clock.run = runs_.size() - 1;
    clock.started = true;
  } else if (wellBefore(orderUs, clock.lastUs)) {
    // Each stream goes through the cuts in turn; the first to reach one opens the next run.
    if (++clock.run == runs_.size()) runs_.emplace_back();
  } else if (clock.lastUs < orderUs) {
    const auto step =
        static_cast<std::int64_t>(std::min(distance(clock.lastUs, orderUs), kStepBackUs));
    clock.longestStepUs = std::max(clock.longestStepUs, step);
  }
  clock.lastUs = orderUs;
  Run& run = runs_[clock.run];
  run.startUs = std::min(run.startUs, startUs);
  run.endUs = std::max(run.endUs, endUs);
  if (startUs <= std::numeric_limits<std::int64_t>::max() - clock.longestStepUs) {
    run.endUs = std::max(run.endUs, startUs + clock.longestStepUs);
  }
  run.latestOrderUs = std::max(run.latestOrderUs, orderUs);
}

std::int64_t Timeline::spanUs() const {
  constexpr auto kMost = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
  std::uint64_t total = 0;
  for (const Run& run : runs_) {
    if (run.endUs > run.startUs) total += std::min(distance(run.startUs, run.endUs), kMost);
    if (total >= kMost) return std::numeric_limits<std::int64_t>::max();
  }
  return static_cast<std::int64_t>(total);
}

}  // namespace orvelane::media::plugin
