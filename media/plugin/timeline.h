// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <limits>
#include <vector>

namespace orvelane::media::plugin {

// The time a film's packets span, in microseconds. Program and transport streams cut together
// (a DVD's cells, a recording's pieces) start their timestamps again; the span of each run of
// timestamps is added up, so that such a film is not read as only its longest piece.
class Timeline {
 public:
  // A packet of stream `stream`: from `startUs` to `endUs`, in the order given by `orderUs` (its
  // decoding time, which only goes forward within a run). A packet read without its parser may
  // hold several frames but state the length of one, so it is taken to last at least as long as
  // the longest step between its stream's packets (up to a second).
  void add(std::size_t stream, std::int64_t orderUs, std::int64_t startUs, std::int64_t endUs);
  // 0 when no packet had a time.
  std::int64_t spanUs() const;

 private:
  struct Clock {
    std::size_t run = 0;
    std::int64_t lastUs = 0;
    std::int64_t longestStepUs = 0;
    bool started = false;
  };
  struct Run {
    std::int64_t startUs = std::numeric_limits<std::int64_t>::max();
    std::int64_t endUs = std::numeric_limits<std::int64_t>::min();
    std::int64_t latestOrderUs = std::numeric_limits<std::int64_t>::min();  // its furthest
  };

  std::vector<Clock> clocks_;  // by stream
  std::vector<Run> runs_;
};

}  // namespace orvelane::media::plugin
