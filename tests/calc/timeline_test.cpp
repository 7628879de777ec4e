// SPDX-License-Identifier: MIT
#include "timeline.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

namespace orvelane::media::plugin {
namespace {

constexpr std::int64_t kSecond = 1'000'000;

struct Packet {
  std::size_t stream;
  double orderSeconds;
  double startSeconds;
  double lengthSeconds;
};

struct Case {
  const char* what;
  std::vector<Packet> packets;
  double spanSeconds;
};

std::int64_t us(double seconds) {
  return static_cast<std::int64_t>(seconds * kSecond);
}

TEST(Timeline, AddsUpTheRunsOfTimestampsOfFilmsCutTogether) {
  // Packets of a second each, a second apart, unless a case says otherwise.
  const std::vector<Case> cases = {
      {"no packet", {}, 0},
      {"one run: the union of the streams",
       {{0, 0, 0, 1}, {1, 0.5, 0.5, 1}, {0, 1, 1, 1}, {1, 1.5, 1.5, 1}, {1, 2.5, 2.5, 1}},
       3.5},
      {"times out of order by under a second: still one run",
       {{0, 0, 0, 1}, {0, 1.8, 1.8, 1}, {0, 1, 1, 1}, {0, 3, 3, 1}},
       4},
      {"a cut that both streams go through",
       {{0, 0, 0, 1},
        {1, 0, 0, 1},
        {0, 1, 1, 1},
        {1, 1, 1, 1},
        {0, 2, 2, 1},
        {1, 2, 2, 1},  // 3 s
        {0, 0, 0, 1},
        {1, 0, 0, 1},
        {1, 1, 1, 1},
        {0, 1, 1, 1}},  // 2 s
       5},
      {"audio that starts after a cut, ahead of the video's first packet after it",
       {{0, 0, 0, 1},
        {0, 1, 1, 1},
        {0, 2, 2, 1},
        {0, 3, 3, 1},  // 4 s
        {1, 0, 0, 1},
        {0, 0, 0, 1},
        {1, 1, 1, 1},
        {0, 1, 1, 1},
        {1, 2, 2, 1}},  // 3 s
       7},
      {"audio that starts later in one run, a little behind the video",
       {{0, 0, 0, 1}, {0, 1, 1, 1}, {0, 2, 2, 1}, {1, 1.5, 1.5, 1}, {0, 3, 3, 1}, {1, 2.5, 2.5, 1}},
       4},
      {"three pieces, the last without the audio",
       {{0, 0, 0, 1},
        {1, 0, 0, 1},
        {0, 1, 1, 1},
        {1, 1, 1, 1},
        {0, 2, 2, 1},
        {1, 2, 2, 1},
        {0, 0, 0, 1},
        {1, 0, 0, 1},
        {0, 1, 1, 1},
        {1, 1, 1, 1},
        {0, 2, 2, 1},
        {1, 2, 2, 1},
        {0, 0, 0, 1},
        {0, 1, 1, 1}},
       8},
      {"an unparsed packet that states the length of one of its frames",
       {{0, 0, 0, 1}, {0, 1, 1, 1}, {0, 2, 2, 0.1}},
       3},
      {"a step of more than a second is no packet's length",
       {{0, 0, 0, 0.5}, {0, 10, 10, 0.5}},
       11},
  };
  constexpr std::int64_t kMost = std::numeric_limits<std::int64_t>::max();
  Timeline extremes;
  extremes.add(0, -kMost, -kMost, kMost);
  extremes.add(0, kMost, kMost - 1, kMost);
  extremes.add(1, -kMost, -kMost, kMost);
  EXPECT_EQ(extremes.spanUs(), kMost) << "times at the ends of their range";

  for (const Case& c : cases) {
    Timeline timeline;
    for (const Packet& p : c.packets) {
      timeline.add(p.stream, us(p.orderSeconds), us(p.startSeconds),
                   us(p.startSeconds + p.lengthSeconds));
    }
    EXPECT_EQ(timeline.spanUs(), us(c.spanSeconds)) << c.what;
  }
}

}  // namespace
}  // namespace orvelane::media::plugin
