// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "orvelane/bitrate.h"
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

BitrateInputs disc(std::int64_t megabytes) {
  BitrateInputs in;
  in.discMegabytes = megabytes;
  in.audioKbps = 640 + 30;
  in.runningHours = 2;
  in.creditsHours = 2;
  return in;
}

Rational videoAt(BitrateInputs in, std::int64_t overhead) {
  in.overheadKbps = overhead;
  return rationalOf(computeBitrate<Extended>(in).result);
}

TEST(ContainerOverhead, SettlesAtTheLeastOverheadThatCoversItself) {
  struct Case {
    Container container;
    std::int64_t discMegabytes;
    std::int64_t rate, per;
  };
  for (const Case& c :
       {Case{Container::Matroska, 4482, 24000, 1001}, Case{Container::Mp4, 8144, 25, 1},
        Case{Container::Ts, 4482, 30000, 1001}, Case{Container::M2ts, 23866, 24000, 1001},
        Case{Container::Vob, 4482, 25, 1}}) {
    SCOPED_TRACE(std::string(nameOf(c.container)));
    const MuxedFilm muxed = film(c.rate, c.per);
    const BitrateInputs in = disc(c.discMegabytes);
    const bool large = holdsLargeFiles(c.discMegabytes);
    const std::int64_t settled = settledOverheadKbps(
        c.container, std::span(&muxed, 1), large, [&](std::int64_t o) { return videoAt(in, o); });
    const auto needs = [&](std::int64_t overhead) {
      return overheadKbps(c.container, std::span(&muxed, 1), videoAt(in, overhead), large);
    };
    EXPECT_GE(settled, needs(settled));          // it covers what its video needs
    EXPECT_LT(settled - 1, needs(settled - 1));  // and one less would not
  }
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
  // M2TS packets are 4 bytes longer than TS's: 192/188 of them.
  const std::int64_t ts = overheadKbps(Container::Ts, std::span(&muxed, 1), Rational(20000), false);
  const std::int64_t m2ts =
      overheadKbps(Container::M2ts, std::span(&muxed, 1), Rational(20000), false);
  EXPECT_NEAR(m2ts - ts, (20000 + 670 + ts) * 4 / 188, 10);
}

}  // namespace
}  // namespace orvelane::plan
