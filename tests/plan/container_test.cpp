// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "orvelane/plan/container_overhead.h"

namespace orvelane::plan {
namespace {

// A two-hour film with one AAC stream and PGS-like subtitles.
MuxedFilm film(std::int64_t framesPerSecondNumerator, std::int64_t denominator) {
  MuxedFilm muxed;
  muxed.framesPerSecond = Rational(framesPerSecondNumerator, denominator);
  muxed.audio = {{Rational(448), Rational(48000, 1536), std::nullopt},
                 {Rational(192), Rational(48000, 1024), std::nullopt}};
  muxed.subtitles = {{Rational(30), Rational(1, 3), std::nullopt}};
  muxed.runningSeconds = 7200;
  return muxed;
}

TEST(ContainerOverhead, GrowsWithTheVideoWhereThePacketsCarryIt) {
  const MuxedFilm muxed = film(25, 1);
  for (const Container container : {Container::Ts, Container::M2ts, Container::Vob}) {
    SCOPED_TRACE(std::string(nameOf(container)));
    const std::int64_t low = overheadKbps(container, std::span(&muxed, 1), Rational(2000), false);
    const std::int64_t high = overheadKbps(container, std::span(&muxed, 1), Rational(8000), false);
    // About 2 % of the video more for a TS's headers and a VOB's packs.
    EXPECT_GT(high - low, 6000 / 100);
  }
  // M2TS packets are 4 bytes longer than TS's: 192/188 of them; and on Blu-ray's clock, at 25
  // fps, 27 packets a second more (PAT, PMT, and the PCRs that fall between frames), 41.5 kbit/s.
  const std::int64_t ts = overheadKbps(Container::Ts, std::span(&muxed, 1), Rational(20000), false);
  const std::int64_t m2ts =
      overheadKbps(Container::M2ts, std::span(&muxed, 1), Rational(20000), false);
  EXPECT_NEAR(m2ts - ts, (20000 + 670 + ts) * 4 / 188 + 41, 10);
}

}  // namespace
}  // namespace orvelane::plan
