// SPDX-License-Identifier: MIT
#include "timeline.h"

#include <algorithm>
#include <cmath>

namespace orvelane::media::plugin {

namespace {

// B-frames put decoding times out of order by well under this; a join puts them back further.
// It also bounds the step between two packets of a stream that counts as one packet's length.
constexpr std::uint64_t kStepBackUs = 1'000'000;
// A multiplexer sends video ahead of audio by the decoder's buffer, a few seconds at most.
constexpr std::uint64_t kInterleaveUs = 10'000'000;
// A stream's clock that leaps further than this while no other stream's packets fill the time
// between went through a join; a gap that the other streams fill is a pause in one stream.
constexpr std::uint64_t kLeapUs = 10'000'000;
constexpr std::int64_t kNever = std::numeric_limits<std::int64_t>::min();

// b - a, for any two times with a < b: the difference may not fit an int64, but fits a uint64.
std::uint64_t distance(std::int64_t a, std::int64_t b) {
  return static_cast<std::uint64_t>(b) - static_cast<std::uint64_t>(a);
}

bool behindBy(std::int64_t time, std::int64_t other, std::uint64_t by) {
  return time < other && distance(time, other) > by;
}

bool near(std::int64_t a, std::int64_t b, std::uint64_t by) {
  return !behindBy(a, b, by) && !behindBy(b, a, by);
}

}  // namespace

void Timeline::Run::take(const Run& other) {
  if (other.firstStream) shared = true;
  startUs = std::min(startUs, other.startUs);
  endUs = std::max(endUs, other.endUs);
  possibleEndUs = std::max(possibleEndUs, other.possibleEndUs);
  statedEndUs = std::max(statedEndUs, other.statedEndUs);
  latestOrderUs = std::max(latestOrderUs, other.latestOrderUs);
}

bool Timeline::joinedAt(const Clock& clock, std::int64_t orderUs) const {
  if (!joinable_) return false;
  if (behindBy(orderUs, clock.lastUs, kStepBackUs)) return true;
  if (!behindBy(clock.lastUs, orderUs, kLeapUs)) return false;
  // A leap forward: a join unless some stream of this piece has already gone on into the time.
  return !behindBy(clock.lastUs, runs_[clock.run].latestOrderUs, kStepBackUs);
}

void Timeline::settleAtJoin(std::size_t run, std::int64_t orderUs) {
  for (Clock& clock : clocks_) {
    if (clock.undecided && clock.run + 1 == run &&
        near(clock.own.latestOrderUs, orderUs, kInterleaveUs)) {
      runs_[run].take(clock.own);
      clock.run = run;
      clock.undecided = false;
    }
  }
}

bool Timeline::cameBack(std::size_t stream, const Clock& clock, std::int64_t orderUs) const {
  if (!clock.leftRun || clock.undecided || clock.run + 1 != runs_.size()) return false;
  const Run& detour = runs_[clock.run];
  return !detour.shared && detour.firstStream == stream &&
         !behindBy(orderUs, clock.leftUs, kStepBackUs) && !behindBy(clock.leftUs, orderUs, kLeapUs);
}

void Timeline::add(std::size_t stream, std::int64_t orderUs, std::int64_t startUs,
                   std::int64_t endUs, bool unparsed, std::int64_t bytes) {
  if (stream >= clocks_.size()) clocks_.resize(stream + 1);
  if (runs_.empty()) runs_.emplace_back();
  Clock& clock = clocks_[stream];
  if (!clock.started) {
    const std::int64_t latest = runs_.back().latestOrderUs;
    clock.run = runs_.size() - 1;
    clock.started = true;
    clock.undecided = joinable_ && latest != kNever && behindBy(orderUs, latest, kStepBackUs);
  } else if (joinedAt(clock, orderUs) && cameBack(stream, clock, orderUs)) {
    detours_.push_back(runs_.back());
    runs_.pop_back();
    clock.run = *clock.leftRun;
    clock.leftRun.reset();
  } else if (joinedAt(clock, orderUs)) {
    // Each stream goes through the joins in turn; the first to reach one opens the next piece.
    if (clock.undecided) {
      // Through a join of its own: until then it was sent behind the others, in their piece.
      runs_[clock.run].take(clock.own);
      clock.undecided = false;
    }
    clock.leftRun = clock.run;
    clock.leftUs = clock.lastUs;
    if (++clock.run == runs_.size()) {
      runs_.emplace_back();
      settleAtJoin(clock.run, orderUs);
    }
  } else if (clock.lastUs < orderUs) {
    const auto step =
        static_cast<std::int64_t>(std::min(distance(clock.lastUs, orderUs), kStepBackUs));
    clock.longestStepUs = std::max(clock.longestStepUs, step);
    if (clock.lastBytes > 0) {
      clock.steppedUs += static_cast<double>(step);
      clock.steppedBytes += static_cast<double>(clock.lastBytes);
      clock.latestUsPerByte = static_cast<double>(step) / static_cast<double>(clock.lastBytes);
    }
  }
  clock.lastUs = orderUs;
  clock.lastBytes = bytes;
  Run& run = clock.undecided ? clock.own : runs_[clock.run];
  if (!run.firstStream) {
    run.firstStream = stream;
  } else if (*run.firstStream != stream) {
    run.shared = true;
  }
  run.startUs = std::min(run.startUs, startUs);
  run.endUs = std::max(run.endUs, endUs);
  run.statedEndUs = std::max(run.statedEndUs, endUs);
  std::int64_t lengthUs = clock.longestStepUs;
  if (bytes > 0 && clock.steppedBytes > 0) {
    const double usPerByte = std::max(clock.steppedUs / clock.steppedBytes, clock.latestUsPerByte);
    const double byRate = std::ceil(static_cast<double>(bytes) * usPerByte);
    if (byRate < static_cast<double>(lengthUs)) lengthUs = static_cast<std::int64_t>(byRate);
  }
  if (unparsed && startUs <= std::numeric_limits<std::int64_t>::max() - clock.longestStepUs) {
    run.endUs = std::max(run.endUs, startUs + lengthUs);
    run.possibleEndUs = std::max(run.possibleEndUs, startUs + clock.longestStepUs);
  }
  run.latestOrderUs = std::max(run.latestOrderUs, orderUs);
}

std::int64_t Timeline::spanUs() const {
  // A stream still undecided at the end was sent behind the others all along.
  std::vector<Run> runs = runs_;
  for (const Clock& clock : clocks_)
    if (clock.undecided) runs[clock.run].take(clock.own);
  if (settledLastEndUs_ && !runs.empty()) {
    Run& last = runs.back();
    last.endUs = std::clamp(*settledLastEndUs_, std::min(last.statedEndUs, last.endUs),
                            std::max(last.endUs, last.possibleEndUs));
  }
  constexpr auto kMost = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
  std::uint64_t total = 0;
  runs.insert(runs.end(), detours_.begin(), detours_.end());
  for (const Run& run : runs) {
    if (run.endUs > run.startUs) total += std::min(distance(run.startUs, run.endUs), kMost);
    if (total >= kMost) return std::numeric_limits<std::int64_t>::max();
  }
  return static_cast<std::int64_t>(total);
}

}  // namespace orvelane::media::plugin
