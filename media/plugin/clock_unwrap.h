// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <optional>

extern "C" {
#include <libavutil/rational.h>
}

namespace orvelane::media::plugin {

// libavformat guesses from a program's first timestamp whether its 33-bit clock is about to wrap,
// and moves the timestamps on one side of that guess by 2^33 ticks. A recording that starts at
// the wrap with its audio sent behind its video, or a join to a recording whose clock starts a
// minute or more below, contradicts the guess: a film of seconds read as one of 26 hours. The
// clock is read as it stands, modulo 2^33, and each time taken as the nearest to the one before
// it in the file, whatever the stream: streams are sent within seconds of each other, and a join
// is a join whichever way its clock jumps.
class ClockUnwrap {
 public:
  // What to add to a time `at` of a stream whose clock wraps after `wrapBits` bits of its time
  // base (nothing for a clock of 63 bits or more), in that time base.
  std::int64_t shiftFor(int wrapBits, AVRational timeBase, std::int64_t at) const;
  // The time, in microseconds, of the packet just read.
  void saw(std::int64_t us) { latestUs_ = us; }

 private:
  std::optional<std::int64_t> latestUs_;
};

}  // namespace orvelane::media::plugin
