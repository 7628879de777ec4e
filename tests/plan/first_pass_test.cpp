// SPDX-License-Identifier: MIT
#include "orvelane/plan/first_pass.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>

namespace orvelane::plan {
namespace {

// Two first passes of x264 (0.164, through ffmpeg 5.1, orvelane-encode's arguments), kept with
// what their second passes made, weighed as the sum of the video's packets over its frames:
// - x264_buffered_1080p: 1920x1080 at 24000/1001, 240 frames, five seconds of a slow gradient
//   then five of heavy grain; veryfast, Blu-ray's arguments (-maxrate 40000k -bufsize 30000k).
//   Asked 30000 kbps, x264 logged "expected: 22863.74 kbit/s" and made 22515.95; asked 25100,
//   "expected: 22789.62" and made 22378.47; asked 25187, it logged nothing and made 24018.74.
// - x264_plain_360p: 640x360 at 25, 300 frames, testsrc2 then cellauto; veryfast, no buffer.
//   Asked 300 kbps it made 303.10; asked 330, 328.43.
std::string fixture(const std::string& name) {
  std::ifstream in(std::string(ORVELANE_PLAN_FIXTURES) + "/" + name, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

FirstPass read(const std::string& name) {
  auto parsed = parseFirstPass(fixture(name));
  if (const auto* error = std::get_if<FirstPassError>(&parsed))
    ADD_FAILURE() << name << ":" << error->line << ": " << error->what;
  return std::get<FirstPass>(parsed);
}

constexpr SecondPassRate bluRay(double kbps) {
  return {kbps, 40000, 30000};
}

TEST(FirstPassStats, ReadsTheOptionsAndEveryFrameInDisplayOrder) {
  const FirstPass pass = read("x264_buffered_1080p-0.log");
  EXPECT_EQ(pass.options.width, 1920);
  EXPECT_EQ(pass.options.height, 1080);
  EXPECT_EQ(pass.options.fpsNum, 24000);
  EXPECT_EQ(pass.options.fpsDen, 1001);
  EXPECT_EQ(pass.options.timebaseDen, 1000);
  EXPECT_EQ(pass.options.bframes, 3);
  EXPECT_TRUE(pass.options.mbtree);
  ASSERT_EQ(pass.frames.size(), 240u);
  for (std::size_t i = 0; i < pass.frames.size(); ++i)
    EXPECT_EQ(pass.frames[i].displayIndex, int(i));
  EXPECT_EQ(pass.frames[0].type, 'I');
  // Matroska's milliseconds: 240 frames of 1001/24000 s, to a millisecond.
  EXPECT_NEAR(pass.seconds(), 240 * 1001.0 / 24000, 0.002);
}

TEST(FirstPassStats, ReadsZones) {
  std::string text = fixture("x264_plain_360p-0.log");
  text.insert(text.find('\n'), " zones=250,300,b=0.333333/0,10,q=20");
  const auto pass = std::get<FirstPass>(parseFirstPass(text));
  ASSERT_EQ(pass.options.zones.size(), 2u);
  EXPECT_EQ(pass.options.zones[0].firstFrame, 250);
  EXPECT_EQ(pass.options.zones[0].lastFrame, 300);
  EXPECT_DOUBLE_EQ(pass.options.zones[0].bitrateFactor, 0.333333);
  EXPECT_TRUE(pass.options.zones[1].fixedQp);
  EXPECT_EQ(pass.options.zones[1].qp, 20);
}

TEST(FirstPassStats, TellsWhereDamagedStatisticsFail) {
  const std::string good = fixture("x264_plain_360p-0.log");
  const std::string firstFrame =
      good.substr(good.find('\n') + 1, good.find(";\n") - good.find('\n'));
  struct Case {
    const char* name;
    std::string text;
    std::size_t line;
  };
  const Case cases[] = {
      {"empty", "", 1},
      {"no options", firstFrame + "\n", 1},
      {"options alone", good.substr(0, good.find('\n') + 1), 2},
      {"a frame cut short", good.substr(0, good.find(";\n")), 2},
      {"a field that is not a number", std::string(good).replace(good.find("tex:"), 5, "tex:x"), 2},
      {"an unknown frame type", std::string(good).replace(good.find("type:I"), 6, "type:X"), 2},
      {"a frame twice", good + firstFrame + "\n", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto parsed = parseFirstPass(c.text);
    ASSERT_TRUE(std::holds_alternative<FirstPassError>(parsed));
    EXPECT_EQ(std::get<FirstPassError>(parsed).line, c.line);
  }
}

TEST(SecondPassPlan, ReplaysX264sOwnPlanUnderTheBuffer) {
  const FirstPass pass = read("x264_buffered_1080p-0.log");
  // x264's own figures, from its log; it counts some steps in single precision. The plan jumps
  // with the rate asked: asked 25100 it falls short by a tenth, asked 25187 it holds (x264 says
  // nothing within 1 %), asked 30000 it falls short again.
  EXPECT_NEAR(plannedKbps(pass, bluRay(25100)), 22789.62, 0.0005 * 22789.62);
  EXPECT_NEAR(plannedKbps(pass, bluRay(25187)), 25187, 0.01 * 25187);
  EXPECT_NEAR(plannedKbps(pass, bluRay(30000)), 22863.74, 0.0005 * 22863.74);
  // Below what the buffer holds back the plan spends all it is asked.
  EXPECT_NEAR(plannedKbps(pass, bluRay(15000)), 15000, 0.01);
  // ffmpeg hands x264 whole kbps; an average above the maxrate is held to it, as x264 does.
  EXPECT_DOUBLE_EQ(plannedKbps(pass, bluRay(25100.9)), plannedKbps(pass, bluRay(25100)));
  EXPECT_DOUBLE_EQ(plannedKbps(pass, bluRay(45000)), plannedKbps(pass, bluRay(40000)));
}

TEST(SecondPassPlan, WithoutABufferSpendsWhatItIsAsked) {
  const FirstPass pass = read("x264_plain_360p-0.log");
  for (const double kbps : {50.0, 300.0, 3000.0})
    EXPECT_NEAR(plannedKbps(pass, {kbps}), kbps, 1e-3 * kbps);
}

// What the second pass made, against the prediction: within the model's measured error.
TEST(SecondPassPrediction, MatchesWhatX264Made) {
  struct Case {
    const char* name;
    const char* stats;
    SecondPassRate rate;
    double madeKbps;
    double errorShare;
  };
  const Case cases[] = {
      {"buffered, asked 30000", "x264_buffered_1080p-0.log", bluRay(30000), 22515.95, 0.02},
      {"buffered, asked 25100", "x264_buffered_1080p-0.log", bluRay(25100), 22378.47, 0.02},
      {"buffered, asked 25187", "x264_buffered_1080p-0.log", bluRay(25187), 24018.74, 0.05},
      {"plain, asked 300", "x264_plain_360p-0.log", {300}, 303.10, 0.02},
      {"plain, asked 330", "x264_plain_360p-0.log", {330}, 328.43, 0.02},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_NEAR(predictedKbps(read(c.stats), c.rate), c.madeKbps, c.errorShare * c.madeKbps);
  }
}

TEST(SecondPassAsk, IsTheRateWhosePredictionMakesTheTarget) {
  const FirstPass buffered = read("x264_buffered_1080p-0.log");
  const FirstPass plain = read("x264_plain_360p-0.log");
  // Without a buffer, the least whole rate that makes the target; under one, whose plan jumps
  // with the rate, the one that comes nearest below it, within 2 %.
  struct Case {
    const char* name;
    const FirstPass& pass;
    SecondPassRate limits;
    double targetKbps;
    double lowest, highest;  // shares of the target the prediction may land on
  };
  const Case cases[] = {
      {"buffered, near the rate asked", buffered, bluRay(0), 25000, 0.995, 1.0},
      {"buffered, where the plan falls short around it", buffered, bluRay(0), 24000, 0.95, 1.0},
      {"buffered, not held back", buffered, bluRay(0), 12000, 0.999, 1.0},
      {"plain", plain, {}, 300, 1 - 1e-6, 1.004},
      {"plain, a fraction", plain, {}, 312.5, 1 - 1e-6, 1.004},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SecondPassRate asked = c.limits;
    asked.kbps = kbpsToAsk(c.pass, c.limits, c.targetKbps);
    EXPECT_EQ(asked.kbps, std::floor(asked.kbps));
    const double made = predictedKbps(c.pass, asked);
    EXPECT_GE(made, c.targetKbps * c.lowest);
    EXPECT_LE(made, c.targetKbps * c.highest);
    // Never further from the target than asking for the target itself.
    SecondPassRate plainAsk = c.limits;
    plainAsk.kbps = c.targetKbps;
    const double plainMade = predictedKbps(c.pass, plainAsk);
    if (plainMade <= c.targetKbps) {
      EXPECT_GE(made, plainMade * (1 - 1e-9));
    }
  }
  // x264 under this buffer cannot make 30000 whatever it is asked (asked 30000 it planned
  // 22864): the ask that comes nearest below, never above the maxrate, and at least as near as
  // the target itself or the maxrate.
  const double ask = kbpsToAsk(buffered, bluRay(0), 30000);
  EXPECT_LE(ask, 40000);
  const double nearest = predictedKbps(buffered, bluRay(ask));
  EXPECT_LT(nearest, 30000);
  EXPECT_GE(nearest, predictedKbps(buffered, bluRay(30000)));
  EXPECT_GE(nearest, predictedKbps(buffered, bluRay(40000)));
  EXPECT_GT(nearest, 24500);
}

TEST(SecondPassAsk, AgainTakesTheShareOfThePlanThatWasMade) {
  const FirstPass plain = read("x264_plain_360p-0.log");
  // Asked 300 it made 303.10, 1.03 % over: 1.03 % less is asked for the same target.
  EXPECT_EQ(kbpsToAskAgain(plain, {}, 300, 300, 303.10), std::ceil(300 * 300 / 303.10));
  // Asked 330 for 330, it made 328.43: a little more.
  EXPECT_EQ(kbpsToAskAgain(plain, {}, 330, 330, 328.43), std::ceil(330 * 330 / 328.43));
  // Under the buffer, a share of the plan, not of the rate: asked 30000 it made 22515.95 of a
  // plan of 22864; the next ask is the model's for 24000 over that share.
  const FirstPass buffered = read("x264_buffered_1080p-0.log");
  const double share = 22515.95 / plannedKbps(buffered, bluRay(30000));
  EXPECT_EQ(kbpsToAskAgain(buffered, bluRay(0), 24000, 30000, 22515.95),
            kbpsToAsk(buffered, bluRay(0), 24000 / share));
}

}  // namespace
}  // namespace orvelane::plan
