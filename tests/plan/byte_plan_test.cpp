// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "orvelane/plan/disc_plan.h"
#include "orvelane/plan/encode_check.h"
#include "orvelane/plan/split.h"

namespace orvelane::plan {
namespace {

using boost::multiprecision::cpp_int;

// A film of so many microseconds at 25 fps with the audio tracks given (kbps, packets a second).
PlanFilm film(std::int64_t microseconds, std::vector<StreamRate> audio,
              Rational framesPerSecond = 25) {
  PlanFilm one;
  one.spanMicroseconds = microseconds;
  one.runningSeconds = (microseconds + 999'999) / 1'000'000;
  one.muxed.framesPerSecond = framesPerSecond;
  one.muxed.audio = std::move(audio);
  one.muxed.runningSeconds = one.runningSeconds;
  return one;
}

StreamRate aac(std::int64_t kbps) {
  return {Rational(kbps), Rational(48000, 1024), std::nullopt};
}

PlanValues on(std::int64_t megabytes, Container container) {
  PlanValues values;
  values.discMegabytes = megabytes;
  values.container = container;
  return values;
}

// The result fills the disc less the margin: at it the films fit the target, and a thousandth of
// a Kbps more would not.
TEST(BytePlan, FillsTheDiscLessTheMarginInEveryContainer) {
  std::vector<PlanFilm> season{film(3'630'020'000, {aac(192), aac(96)}),
                               film(3'290'500'000, {aac(192), aac(96)}, 50)};
  for (PlanFilm& one : season)
    one.creditsSeconds = 95;
  for (const Container container : containers()) {
    SCOPED_TRACE(std::string(nameOf(container)));
    PlanValues values = on(4450, container);
    values.creditsKbps = 300;
    values.creditsSeconds = 95;
    const DiscPlan plan = planDisc(season, values);
    ASSERT_TRUE(plan.bytes);
    ASSERT_TRUE(plan.fits());
    const BytePlan& bytes = *plan.bytes;
    EXPECT_EQ(bytes.marginBytes,
              (Int128(4450) * 1048576 * kRateControlMarginPerThousand + 999) / 1000);
    EXPECT_LE(bytes.totalBytes, bytes.targetBytes());
    // Within a few bytes of the target: the whole shortfall is the rounding of each part.
    EXPECT_GT(bytes.totalBytes, bytes.targetBytes() - 64);
    // Each film's parts add up, and the credits' video is theirs over their 95 s.
    Int128 sum = 0;
    for (const FilmBytes& one : bytes.films) {
      EXPECT_EQ(one.creditsVideo, Int128(300) * 125 * 95);
      EXPECT_EQ(one.creditsSeconds, 95);
      sum += one.total();
    }
    EXPECT_EQ(sum, bytes.totalBytes);
  }
}

// The running time is counted to the microsecond: a film of 30.02 s is not planned as 31.
TEST(BytePlan, CountsTheExactSpan) {
  const std::vector<PlanFilm> exact{film(30'020'000, {aac(128)})};
  std::vector<PlanFilm> rounded = exact;
  rounded[0].spanMicroseconds = 0;  // only the whole seconds known
  const DiscPlan fine = planDisc(exact, on(10, Container::Matroska));
  const DiscPlan coarse = planDisc(rounded, on(10, Container::Matroska));
  EXPECT_NEAR(static_cast<double>(fine.result.kbps / coarse.result.kbps), 31.0 / 30.02, 0.002);
  EXPECT_EQ(fine.bytes->films[0].spanSeconds, Rational(3002, 100));
}

// Credits are weighed over their own length: a higher credits bitrate leaves less to the main part.
TEST(BytePlan, CreditsAreWeighedOverTheirLength) {
  std::vector<PlanFilm> one{film(3'600'000'000, {aac(192)})};
  std::optional<Extended> before;
  for (const std::int64_t credits : {100, 300, 500}) {
    PlanValues values = on(700, Container::Matroska);
    values.creditsKbps = credits;
    values.creditsSeconds = one[0].creditsSeconds = 180;
    const DiscPlan plan = planDisc(one, values);
    ASSERT_TRUE(plan.fits());
    if (before) {
      EXPECT_LT(plan.result.kbps, *before) << credits;
    }
    before = plan.result.kbps;
    // Given where they start, the credits are what is left of the exact span.
    std::vector<PlanFilm> started = one;
    started[0].creditsStartSeconds = 3420;
    EXPECT_EQ(planDisc(started, values).bytes->films[0].creditsSeconds, 180);
  }
}

// A file that holds just what the plan planned, long credits and all, is checked back to the
// plan's own bitrate: the check and the plan weigh the container at the same video.
TEST(BytePlan, AFileAsPlannedIsCheckedBackToThePlan) {
  const std::vector<PlanFilm> one = [] {
    std::vector<PlanFilm> films{film(1'200'000'000, {aac(192)})};
    films[0].creditsSeconds = 600;
    return films;
  }();
  for (const Container container : containers()) {
    SCOPED_TRACE(std::string(nameOf(container)));
    PlanValues values = on(400, container);
    values.creditsKbps = 300;
    values.creditsSeconds = 600;
    const DiscPlan plan = planDisc(one, values);
    ASSERT_TRUE(plan.fits());
    const FilmBytes& planned = plan.bytes->films[0];
    const Int128 video = planned.mainVideo + planned.creditsVideo;
    const media::Weight weight{static_cast<std::int64_t>(video), 30'000,
                               static_cast<std::int64_t>(planned.total()), 0};
    const auto checked =
        checkEncode({{"film.out", planned.total(), weight, 1'200'000'000, std::nullopt}}, one,
                    values, plan.bytes->limit);
    ASSERT_TRUE(std::holds_alternative<EncodeCheck>(checked));
    const EncodeCheck& check = std::get<EncodeCheck>(checked);
    ASSERT_TRUE(check.second && check.second->kbps);
    EXPECT_NEAR(static_cast<double>(check.second->kbps->kbps / plan.result.kbps), 1.0, 0.0002);
    // Unknown what the encoder was asked for, nothing is corrected.
    ASSERT_EQ(check.second->askKbps.size(), 1u);
    EXPECT_FALSE(check.second->askKbps[0]);
    // The file is as planned, so whatever the encoder was asked for made it: it is asked for
    // that again, not for the plan's rate. An ask too far off tells nothing of the encoder's
    // own miss.
    const double written = static_cast<double>(wideOf(check.second->writtenKbps[0]));
    for (const double share : {0.85, 1.15, 0.7, 2.0}) {
      SCOPED_TRACE(share);
      const auto kbps = static_cast<std::int64_t>(written * share);
      const auto asked = checkEncode({{"film.out", planned.total(), weight, 1'200'000'000, kbps}},
                                     one, values, plan.bytes->limit);
      const EncodeCheck& corrected = std::get<EncodeCheck>(asked);
      if (share < 0.8 || share > 1.25) {
        EXPECT_FALSE(corrected.second->askKbps[0]);
        continue;
      }
      ASSERT_TRUE(corrected.second->askKbps[0]);
      EXPECT_NEAR(static_cast<double>(corrected.second->askKbps[0]->kbps), kbps, 1.0);
    }
  }
}

// A season of 20 episodes of 22 minutes fits one disc with its credits at a lower bitrate, where
// the window's arithmetic counts the credits' audio once and rounds them to a whole MB.
TEST(BytePlan, ASeasonWithCreditsFitsWhereItsMainPartsGetMore) {
  std::vector<PlanFilm> season;
  for (int i = 0; i < 20; ++i)
    season.push_back(film(1'320'000'000, {aac(128)}));
  PlanValues plain = on(4450, Container::Matroska);
  const DiscPlan without = planDisc(season, plain);
  for (PlanFilm& one : season)
    one.creditsSeconds = 180;
  PlanValues credits = plain;
  credits.creditsSeconds = 180;
  credits.creditsKbps = 100;
  const DiscPlan with = planDisc(season, credits);
  ASSERT_TRUE(with.fits());
  EXPECT_GT(with.result.kbps, without.result.kbps);
  EXPECT_EQ(splitOntoDiscs(season, credits)->size(), 1u);
}

// The whole multiplex within the players': a DVD's 10.08 Mbit/s with 448 + 192 Kbps of AC-3 holds
// the video below 9.8, and a Blu-ray's 48 Mbit/s with two 5.1 PCM tracks below 40; a DVD's less
// the room its muxer needs to catch up after a burst, a Blu-ray's less what its mux rate stays
// under.
TEST(BytePlan, HoldsTheWholeMultiplexWithinThePlayers) {
  struct Case {
    Container container;
    std::vector<StreamRate> audio;
    std::int64_t multiplexKbps, bufferKbit, roomKbps;
  };
  const StreamRate pcm{Rational(48 * 16 * 6), Rational(200), std::nullopt};
  for (const Case& c : {Case{Container::Vob,
                             {{Rational(448), Rational(125, 4), std::nullopt},
                              {Rational(192), Rational(125, 4), std::nullopt}},
                             10080,
                             1835,
                             415},
                        Case{Container::M2ts, {pcm, pcm}, 48000, 30000, 48}}) {
    SCOPED_TRACE(std::string(nameOf(c.container)));
    // Just under an hour on a large disc: room for far more than the players read.
    const std::vector<PlanFilm> one{film(3'590'000'000, c.audio, Rational(24000, 1001))};
    const DiscPlan plan = planDisc(one, on(23866, c.container));
    ASSERT_TRUE(plan.bytes && plan.bytes->limit && plan.bytes->limit->roomKbps);
    const PlayerLimit& limit = *plan.bytes->limit;
    EXPECT_TRUE(limit.byMultiplex);
    EXPECT_EQ(limit.ceiling.bufferKbit, c.bufferKbit);
    EXPECT_EQ(plan.result.text, std::to_string(limit.maxrateKbps));
    const auto multiplex = [&](std::int64_t video) {
      Rational kbps = video;
      for (const StreamRate& stream : c.audio)
        kbps += stream.kbps;
      return kbps + containerBytes(c.container, one[0].muxed, Rational(video), true).perSecond /
                        kBytesPerKilobit;
    };
    EXPECT_LE(multiplex(limit.maxrateKbps), c.multiplexKbps - c.roomKbps);
    EXPECT_GT(multiplex(limit.maxrateKbps + 1), c.multiplexKbps - c.roomKbps);
    // Sized at the bitrate held to.
    EXPECT_EQ(plan.bytes->films[0].mainVideo, Int128(limit.maxrateKbps) * 125 * 3590);
  }
}

// Where nothing fits, the plan is weighed at the least video bitrate: what the disc lacks.
TEST(BytePlan, ANonFittingPlanIsWeighedAtTheLeastBitrate) {
  const std::vector<PlanFilm> one{film(7'200'000'000, {aac(9000)})};
  PlanValues values = on(700, Container::Mp4);
  values.minVideoKbps = 500;
  const DiscPlan plan = planDisc(one, values);
  EXPECT_FALSE(plan.fits());
  EXPECT_LE(plan.bytes->fillKbps, 0);
  EXPECT_EQ(plan.bytes->films[0].mainVideo, Int128(500) * 125 * 7200);
  EXPECT_GT(plan.size.bytes, plan.bytes->targetBytes());
}

TEST(BytePlan, LargestFittingIsNeverAboveTheAnswer) {
  // 1000 bytes a Kbps, and a container of 2 % of the video plus 5000 bytes, within 1,000,000.
  const auto other = [](const Rational& kbps) { return kbps * 20 + 5000; };
  const Rational v = largestFitting(1000, other, 1'000'000);
  EXPECT_LE(v * 1000 + other(v), 1'000'000);
  EXPECT_GT(v * 1000 + other(v), 1'000'000 - 1);
  EXPECT_LE(largestFitting(1000, other, 4000), 0);
  EXPECT_EQ(rationalOf(extendedAtMost(Rational(1, 3))) <= Rational(1, 3), true);
}

}  // namespace
}  // namespace orvelane::plan
