// SPDX-License-Identifier: MIT
#include "orvelane/encoder/disc_loop.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>

#include "orvelane/encoder/output_files.h"
#include "orvelane/encoder/progress_report.h"
#include "orvelane/plan/correction.h"
#include "orvelane/plan/disc_plan.h"
#include "orvelane/testing/scripted_encoder.h"

namespace orvelane::encoder {
namespace {

using testing::EncoderScript;

// x264's first-pass statistics, written by real encodes (tests/plan/first_pass_test.cpp says
// of what): x264_buffered_1080p under Blu-ray's buffer, x264_plain_360p without one.
std::string fixture(const std::string& name) {
  std::ifstream in(std::string(ORVELANE_PLAN_FIXTURES) + "/" + name, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

plan::FirstPass firstPassOf(const std::string& text) {
  return std::get<plan::FirstPass>(plan::parseFirstPass(text));
}

// The loop's steps played by a scripted encoder: what it was asked to do is recorded, and its
// files weigh what the script makes of each rate. A film given a first-pass log reads it after
// its first pass; where it plays x264's plan, its second pass makes the plan of that log at the
// rate asked (missed by the script's share), as x264 under a buffer does.
class ScriptedSteps : public EncodeSteps {
 public:
  ScriptedSteps(const plan::PlanValues& values, std::vector<EncoderScript> scripts)
      : values_(values), scripts_(std::move(scripts)) {}

  std::optional<Stop> begin(Disc&) override {
    calls.push_back("begin");
    return std::nullopt;
  }
  std::optional<Stop> encodeFilm(const Disc& disc, std::size_t film, const plan::FilmRate& rate,
                                 const EncodeTurn& turn) override {
    const std::lock_guard lock(recording_);
    if (failFilm && *failFilm == film && turn.pass == 2) return Stop{"ffmpeg failed on film 2"};
    calls.push_back(turn.label + (turn.round > 1   ? ", the second pass again"
                                  : turn.pass == 1 ? ", first pass"
                                                   : ", second pass"));
    if (turn.pass == 2) {
      turns.push_back(turn);
      asked.push_back(plan::askedKbps(rate).str());
    }
    if (interruptAt && calls.size() == *interruptAt) {
      interrupted_ = true;
      return interruptedStop();
    }
    if (turn.pass == 1) return std::nullopt;
    made_.resize(disc.films.size());
    plan::FilmRate made = rate;
    if (const auto plays = plays_.find(film); plays != plays_.end()) {
      plan::SecondPassRate asked = plays->second.limits;
      asked.kbps = static_cast<double>(plan::askedKbps(rate));
      made.averageKbps =
          plan::Rational(static_cast<std::int64_t>(plan::plannedKbps(plays->second.pass, asked)));
    }
    made_[film] = testing::scriptedEncode(disc.films[film], values_, made, scripts_[film], round_);
    return std::nullopt;
  }
  PassLog firstPassLog(const Disc&, std::size_t film) override {
    const std::lock_guard lock(recording_);
    calls.push_back("read film " + std::to_string(film + 1) + "'s first pass");
    const auto log = logs.find(film);
    return log == logs.end() ? PassLog{} : log->second;
  }
  // Film's second pass makes what x264 plans over that first pass, under those limits.
  void playsPlan(std::size_t film, const std::string& log, plan::SecondPassRate limits) {
    logs[film] = {log, {}};
    plays_[film] = {firstPassOf(log), limits};
  }
  std::variant<Weighed, Stop> weigh(const Disc&, std::span<const std::int64_t>) override {
    calls.push_back("weigh");
    ++round_;
    Weighed weighed;
    for (const auto& made : made_) {
      weighed.files.push_back(made.file);
      weighed.creditsVideoBytes.push_back(made.creditsVideoBytes);
    }
    return weighed;
  }
  std::optional<Stop> keep(const Disc&) override {
    calls.push_back("keep");
    return std::nullopt;
  }
  void discard(const Disc&) override { calls.push_back("discard"); }
  void say(const std::string& line) override {
    const std::lock_guard lock(recording_);
    said.push_back(line);
  }
  void abandon() override { abandoned = true; }
  bool interrupted() const override { return interrupted_; }

  std::vector<std::string> calls;
  std::vector<std::string> said;
  std::vector<EncodeTurn> turns;
  std::vector<std::string> asked;          // the whole Kbps each encode was given
  std::optional<std::size_t> interruptAt;  // the call that the user's Ctrl-C comes in
  std::map<std::size_t, PassLog> logs;     // each film's first-pass log, where it has one
  std::optional<std::size_t> failFilm;     // the film whose second pass fails
  std::atomic<bool> abandoned = false;

 private:
  struct Plays {
    plan::FirstPass pass;
    plan::SecondPassRate limits;
  };
  std::map<std::size_t, Plays> plays_;
  std::mutex recording_;
  const plan::PlanValues& values_;
  std::vector<EncoderScript> scripts_;
  std::vector<testing::ScriptedFile> made_;
  std::size_t round_ = 0;
  bool interrupted_ = false;
};

plan::PlanValues mkvOn(std::int64_t megabytes) {
  plan::PlanValues values;
  values.discMegabytes = megabytes;
  values.container = plan::Container::Matroska;
  values.integer = true;
  return values;
}

// The films on one disc, their files named in a folder.
Disc discOf(const std::vector<plan::PlanFilm>& films, const plan::PlanValues& values) {
  Disc disc{films, plan::planDisc(films, values), "out", {}};
  for (const plan::PlanFilm& film : films)
    disc.files.push_back({disc.folder / (film.read.path + ".mkv"), {}, {}});
  return disc;
}

TEST(DiscLoop, AnEncodeOnTargetIsKeptAfterOneRound) {
  const plan::PlanValues values = mkvOn(700);
  const std::vector<plan::PlanFilm> films{testing::scriptedFilm(1200, 192)};
  Disc disc = discOf(films, values);
  ScriptedSteps steps(values, {{}});
  const auto encoded = encodeDisc(disc, values, steps);
  ASSERT_TRUE(std::holds_alternative<DiscEncoded>(encoded));
  const DiscEncoded& done = std::get<DiscEncoded>(encoded);
  EXPECT_EQ(steps.calls, (std::vector<std::string>{"begin", "film 1 of 1, first pass",
                                                   "read film 1's first pass",
                                                   "film 1 of 1, second pass", "weigh", "keep"}));
  EXPECT_TRUE(steps.said.empty());
  EXPECT_EQ(done.rounds, 0);
  EXPECT_TRUE(done.warnings.empty());
  // The folder and the name joined as the system joins them: "out\\" on Windows.
  const std::string file = pathText(std::filesystem::path("out") / "film 1200.mkv.mkv");
  EXPECT_TRUE(done.summary.starts_with(file + ": ")) << done.summary;
  EXPECT_NE(done.summary.find("\nThe disc: 99."), std::string::npos) << done.summary;
}

TEST(DiscLoop, FilesOverTheDiscAreEncodedAgainInTheSecondPassOnly) {
  const plan::PlanValues values = mkvOn(700);
  const std::vector<plan::PlanFilm> films{testing::scriptedFilm(1200, 192),
                                          testing::scriptedFilm(900, 192)};
  Disc disc = discOf(films, values);
  ScriptedSteps steps(values, {testing::missing({0.02}), {}});
  const auto encoded = encodeDisc(disc, values, steps, "disc 2, ");
  ASSERT_TRUE(std::holds_alternative<DiscEncoded>(encoded));
  EXPECT_EQ(steps.calls, (std::vector<std::string>{
                             "begin", "disc 2, film 1 of 2, first pass", "read film 1's first pass",
                             "disc 2, film 1 of 2, second pass", "disc 2, film 2 of 2, first pass",
                             "read film 2's first pass", "disc 2, film 2 of 2, second pass",
                             "weigh", "disc 2, film 1 of 2, the second pass again",
                             "disc 2, film 2 of 2, the second pass again", "weigh", "keep"}));
  // The message gives what each film's encoder is then given, not the disc's common rate.
  ASSERT_EQ(steps.asked.size(), 4u);
  EXPECT_NE(steps.asked[2], steps.asked[0]);
  ASSERT_EQ(steps.said.size(), 1u);
  EXPECT_EQ(steps.said[0],
            "the files run over the disc: the second pass again (round 2), for film "
            "1 at " +
                steps.asked[2] + " Kbps, film 2 at " + steps.asked[3] + " Kbps");
  EXPECT_EQ(std::get<DiscEncoded>(encoded).rounds, 1);
  // Each turn knows its round and the film still to encode after it in the round: both passes
  // of film 2 in the first, its second pass alone in the next.
  ASSERT_EQ(steps.turns.size(), 4u);
  const std::vector<std::pair<int, double>> turns{{1, 1800}, {1, 0}, {2, 900}, {2, 0}};
  for (std::size_t i = 0; i < turns.size(); ++i) {
    EXPECT_EQ(steps.turns[i].round, turns[i].first) << i;
    EXPECT_NEAR(steps.turns[i].secondsAfter, turns[i].second, 1.0) << i;
  }
}

TEST(DiscLoop, OneFilmsCorrectionSaysTheBitrateItsEncoderIsGiven) {
  const plan::PlanValues values = mkvOn(700);
  const std::vector<plan::PlanFilm> films{testing::scriptedFilm(1200, 192)};
  Disc disc = discOf(films, values);
  ScriptedSteps steps(values, {testing::missing({-0.05})});
  const auto encoded = encodeDisc(disc, values, steps, {}, 600);
  ASSERT_TRUE(std::holds_alternative<DiscEncoded>(encoded));
  ASSERT_EQ(steps.asked.size(), 2u);
  ASSERT_EQ(steps.said.size(), 1u);
  EXPECT_TRUE(
      steps.said[0].ends_with(": the second pass again (round 2), for " + steps.asked[1] + " Kbps"))
      << steps.said[0];
  // Missed by 5 % under: asked about a twentieth more.
  const double first = std::stod(steps.asked[0]);
  EXPECT_NEAR(std::stod(steps.asked[1]) / first, 1 / 0.95, 0.01);
  // The discs after this one are counted in every turn's time left.
  EXPECT_DOUBLE_EQ(steps.turns[1].secondsAfter, 600);
}

plan::PlanValues m2tsOn(std::int64_t megabytes) {
  plan::PlanValues values = mkvOn(megabytes);
  values.container = plan::Container::M2ts;
  return values;
}

const plan::SecondPassRate kBluRay{0, 40000, 30000};

// Under Blu-ray's buffer x264's plan falls short of some rates asked: asked the plan's own, it
// would make 5 % too little and need a correction; asked by its first pass's plan, it lands.
TEST(FirstPassAsk, UnderTheBufferTheFirstSecondPassLandsWhereThePlanSaysIt) {
  const plan::PlanValues values = m2tsOn(3806);
  const std::vector<plan::PlanFilm> films{testing::scriptedFilm(1200, 192)};
  const std::string log = fixture("x264_buffered_1080p-0.log");
  const plan::FirstPass pass = firstPassOf(log);
  Disc disc = discOf(films, values);
  const double target = static_cast<double>(
      plan::filmRate(films[0], values, plan::rationalOf(disc.plan.result.kbps)).averageKbps);
  // About 25100 Kbps, where the plan jumps: asked for itself, x264 plans 9 % less.
  plan::SecondPassRate plain = kBluRay;
  plain.kbps = std::floor(target);
  ASSERT_LT(plan::plannedKbps(pass, plain), target * 0.99) << target;

  ScriptedSteps modelled(values, {{}});
  modelled.playsPlan(0, log, kBluRay);
  const auto encoded = encodeDisc(disc, values, modelled);
  ASSERT_TRUE(std::holds_alternative<DiscEncoded>(encoded));
  EXPECT_EQ(std::get<DiscEncoded>(encoded).rounds, 0);
  EXPECT_TRUE(modelled.said.empty()) << modelled.said[0] << " target " << target;
  ASSERT_EQ(modelled.asked.size(), 1u);
  EXPECT_EQ(std::stod(modelled.asked[0]), std::floor(plan::kbpsToAsk(pass, kBluRay, target)));
  EXPECT_NE(std::stod(modelled.asked[0]), std::floor(target));
  EXPECT_TRUE(std::get<DiscEncoded>(encoded).warnings.empty());

  // The same encoder, its statistics unread: asked the plan's rate, it runs the second pass
  // again.
  Disc again = discOf(films, values);
  ScriptedSteps unread(values, {{}});
  unread.playsPlan(0, log, kBluRay);
  unread.logs[0] = {std::nullopt, "film.log: cannot be opened"};
  const auto fallback = encodeDisc(again, values, unread);
  ASSERT_TRUE(std::holds_alternative<DiscEncoded>(fallback));
  EXPECT_GE(std::get<DiscEncoded>(fallback).rounds, 1);
  EXPECT_EQ(std::stod(unread.asked[0]), std::floor(target));
  ASSERT_FALSE(unread.said.empty());
  EXPECT_EQ(unread.said[0],
            "film 1 of 1: x264's first-pass statistics cannot be read (film.log: cannot be "
            "opened): the second pass is asked the plan's bitrate");
}

// Without a buffer the plan is the rate asked; what x264 then misses by is its own, and the one
// correction asks for the target over the share of the plan it made.
TEST(FirstPassAsk, AMissIsCorrectedOnceByTheShareOfThePlanMade) {
  const plan::PlanValues values = mkvOn(700);
  const std::vector<plan::PlanFilm> films{testing::scriptedFilm(1200, 192)};
  struct Row {
    const char* name;
    double miss;
    int rounds;
  };
  const Row rows[] = {{"on the plan", 0.0, 0}, {"over", 0.02, 1}, {"under", -0.03, 1}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Disc disc = discOf(films, values);
    ScriptedSteps steps(values, {testing::missing({row.miss})});
    steps.playsPlan(0, fixture("x264_plain_360p-0.log"), {});
    const auto encoded = encodeDisc(disc, values, steps);
    ASSERT_TRUE(std::holds_alternative<DiscEncoded>(encoded));
    const DiscEncoded& done = std::get<DiscEncoded>(encoded);
    EXPECT_EQ(done.rounds, row.rounds);
    EXPECT_TRUE(done.warnings.empty());
    ASSERT_EQ(steps.asked.size(), static_cast<std::size_t>(row.rounds + 1));
    EXPECT_NE(done.summary.find("\nThe disc: 99."), std::string::npos) << done.summary;
    if (row.rounds == 1) {
      // Missed by a share of the plan, asked that share less (the plan's own 1 % off the ask
      // at this film's rate is taken out, not counted twice).
      const double first = std::stod(steps.asked[0]);
      EXPECT_NEAR(std::stod(steps.asked[1]) / first, 1 / (1 + row.miss), 0.01);
    }
  }
}

TEST(FirstPassAsk, ATargetOutOfReachIsSaidAndNotCorrected) {
  // About 30000 Kbps: this first pass plans 24500 at most under Blu-ray's buffer.
  const plan::PlanValues values = m2tsOn(4400);
  const std::vector<plan::PlanFilm> films{testing::scriptedFilm(1200, 192)};
  Disc disc = discOf(films, values);
  ScriptedSteps steps(values, {{}});
  steps.playsPlan(0, fixture("x264_buffered_1080p-0.log"), kBluRay);
  const auto encoded = encodeDisc(disc, values, steps);
  ASSERT_TRUE(std::holds_alternative<DiscEncoded>(encoded));
  const DiscEncoded& done = std::get<DiscEncoded>(encoded);
  EXPECT_EQ(done.rounds, 0);
  EXPECT_EQ(std::ranges::count(steps.calls, "weigh"), 1);
  ASSERT_EQ(steps.said.size(), 1u);
  EXPECT_TRUE(steps.said[0].starts_with("film 1 of 1: x264's plan from the first pass makes only "))
      << steps.said[0];
  EXPECT_TRUE(steps.said[0].ends_with(
      "(the players' buffer, -maxrate 40000k -bufsize 30000k, holds it back); the second pass is "
      "run once, at " +
      steps.asked[0] + " Kbps"))
      << steps.said[0];
  ASSERT_EQ(done.warnings.size(), 1u);
  EXPECT_TRUE(done.warnings[0].starts_with("the files fill only ")) << done.warnings[0];
  EXPECT_NE(done.warnings[0].find(" % of the disc: for film 1, x264's plan from the first pass "
                                  "makes only "),
            std::string::npos)
      << done.warnings[0];
  EXPECT_TRUE(done.warnings[0].ends_with("holds it back); no second pass was run again"));
  EXPECT_EQ(steps.calls.back(), "keep");
}

TEST(FirstPassAsk, StatisticsThatDoNotParseAreSaidAndThePlansRateAsked) {
  const plan::PlanValues values = mkvOn(700);
  const std::vector<plan::PlanFilm> films{testing::scriptedFilm(1200, 192)};
  Disc disc = discOf(films, values);
  ScriptedSteps steps(values, {{}});
  steps.logs[0] = {"not x264's statistics\n", {}};
  const auto encoded = encodeDisc(disc, values, steps);
  ASSERT_TRUE(std::holds_alternative<DiscEncoded>(encoded));
  ASSERT_EQ(steps.said.size(), 1u);
  EXPECT_TRUE(steps.said[0].starts_with(
      "film 1 of 1: x264's first-pass statistics cannot be read (line 1: "))
      << steps.said[0];
  const plan::FilmRate rate =
      plan::filmRate(films[0], values, plan::rationalOf(disc.plan.result.kbps));
  EXPECT_EQ(steps.asked[0], plan::askedKbps(rate).str());
}

TEST(DiscLoop, SeveralJobsEncodeEveryFilmOnceAndKeepTheFiles) {
  const plan::PlanValues values = mkvOn(1400);
  const std::vector<plan::PlanFilm> films{
      testing::scriptedFilm(1200, 192), testing::scriptedFilm(900, 192),
      testing::scriptedFilm(600, 192), testing::scriptedFilm(300, 192)};
  Disc disc = discOf(films, values);
  ScriptedSteps steps(values, {{}, {}, testing::missing({0.03, 0.0}), {}});
  const auto encoded = encodeDisc(disc, values, steps, {}, 0, 3);
  ASSERT_TRUE(std::holds_alternative<DiscEncoded>(encoded));
  EXPECT_EQ(std::get<DiscEncoded>(encoded).rounds, 1);
  std::vector<std::string> calls = steps.calls;
  std::ranges::sort(calls);
  std::vector<std::string> expected{"begin", "weigh", "weigh", "keep"};
  for (int film = 1; film <= 4; ++film) {
    const std::string label = "film " + std::to_string(film) + " of 4";
    expected.insert(expected.end(), {label + ", first pass", label + ", second pass",
                                     label + ", the second pass again",
                                     "read film " + std::to_string(film) + "'s first pass"});
  }
  std::ranges::sort(expected);
  EXPECT_EQ(calls, expected);
  // A round's passes all come before its weighing.
  EXPECT_EQ(steps.calls[13], "weigh");
  EXPECT_EQ(steps.calls.back(), "keep");
}

TEST(DiscLoop, AFailingJobEndsTheOthersAndItsStopIsSaid) {
  const plan::PlanValues values = mkvOn(1400);
  const std::vector<plan::PlanFilm> films{
      testing::scriptedFilm(1200, 192), testing::scriptedFilm(900, 192),
      testing::scriptedFilm(600, 192), testing::scriptedFilm(300, 192)};
  Disc disc = discOf(films, values);
  ScriptedSteps steps(values, {{}, {}, {}, {}});
  steps.failFilm = 1;
  const auto encoded = encodeDisc(disc, values, steps, {}, 0, 2);
  ASSERT_TRUE(std::holds_alternative<Stop>(encoded));
  EXPECT_EQ(std::get<Stop>(encoded).message, "ffmpeg failed on film 2");
  EXPECT_TRUE(steps.abandoned);
  EXPECT_EQ(std::ranges::count(steps.calls, "weigh"), 0);
  EXPECT_EQ(steps.calls.back(), "discard");
}

TEST(ProgressLine, NamesThePassAndCountsWhatIsLeftOfTheWholeEncode) {
  struct Row {
    const char* name;
    double seconds, after;
    FfmpegProgress progress;
    const char* line;
  };
  const Row rows[] = {
      {"before the speed is known", 100, 100, {0, 0}, "orvelane-encode: W: 0 %"},
      {"halfway, nothing after",
       100,
       0,
       {50'000'000, 2.0},
       "orvelane-encode: W: 50 %, 2.00x, 0:00:25 left"},
      {"halfway, a second pass after",
       100,
       100,
       {50'000'000, 2.0},
       "orvelane-encode: W: 50 %, 2.00x, 0:01:15 left"},
      {"done, another film's passes after",
       60,
       3600,
       {60'000'000, 0.5},
       "orvelane-encode: W: 100 %, 0.50x, 2:00:00 left"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(progressLine("W", row.seconds, row.after, row.progress), row.line);
  }
}

TEST(ProgressLine, SeveralPassesAtOnceShareOneLine) {
  // Two films at once, each at 2x: 4x together. Left: 50 s of the first's first pass and its
  // 100 s second pass, 75 s of the second's second pass, and the 300 s of films not yet begun
  // that the later of the two counts: 525 s at 4x.
  const PassProgress running[] = {
      {"film 1 of 4, first pass", 100, 100, 400, {50'000'000, 2.0}},
      {"film 2 of 4, second pass", 100, 0, 300, {25'000'000, 2.0}},
  };
  EXPECT_EQ(progressLine(running),
            "orvelane-encode: film 1 of 4, first pass and 1 more: 37 %, 4.00x, 0:02:12 left");
  // Until every pass knows its speed, none is given.
  const PassProgress starting[] = {running[0], {"film 3 of 4, first pass", 60, 60, 240, {}}};
  EXPECT_EQ(progressLine(starting), "orvelane-encode: film 1 of 4, first pass and 1 more: 31 %");
}

TEST(DiscLoop, FilesStillOverAfterTheLastRoundAreNeverKept) {
  const plan::PlanValues values = mkvOn(700);
  const std::vector<plan::PlanFilm> films{testing::scriptedFilm(1200, 192)};
  Disc disc = discOf(films, values);
  ScriptedSteps steps(values, {testing::missing({0.02, 0.0404, 0.0612, 0.0824})});
  const auto encoded = encodeDisc(disc, values, steps);
  ASSERT_TRUE(std::holds_alternative<Stop>(encoded));
  const Stop& stop = std::get<Stop>(encoded);
  EXPECT_TRUE(stop.message.starts_with("the files run over the disc by ")) << stop.message;
  EXPECT_TRUE(stop.message.ends_with(" bytes, and another encode would not help"));
  EXPECT_EQ(stop.status, 1);
  EXPECT_EQ(steps.calls.back(), "discard");
  EXPECT_EQ(std::ranges::count(steps.calls, "weigh"), 4);
  EXPECT_EQ(std::ranges::count(steps.calls, "keep"), 0);
}

TEST(DiscLoop, AVideoThatNeedsNoMoreBitsIsKeptAndSaidShort) {
  const plan::PlanValues values = mkvOn(700);
  const std::vector<plan::PlanFilm> films{testing::scriptedFilm(1200, 192)};
  Disc disc = discOf(films, values);
  ScriptedSteps steps(values, {testing::makingAtMost(1500)});
  const auto encoded = encodeDisc(disc, values, steps, "disc 1, ");
  ASSERT_TRUE(std::holds_alternative<DiscEncoded>(encoded));
  const DiscEncoded& done = std::get<DiscEncoded>(encoded);
  ASSERT_EQ(done.warnings.size(), 1u);
  EXPECT_TRUE(done.warnings[0].starts_with("disc 1, the files fill only ")) << done.warnings[0];
  EXPECT_TRUE(done.warnings[0].ends_with(
      " % of the disc: asked for a higher bitrate, x264 made the video no larger, as it needs no "
      "more bits"));
  EXPECT_EQ(steps.calls.back(), "keep");
}

TEST(DiscLoop, AnInterruptStopsAtOnceAndLeavesNothing) {
  const plan::PlanValues values = mkvOn(700);
  const std::vector<plan::PlanFilm> films{testing::scriptedFilm(1200, 192),
                                          testing::scriptedFilm(900, 192)};
  Disc disc = discOf(films, values);
  ScriptedSteps steps(values, {{}, {}});
  steps.interruptAt = 5;  // during the second film's first pass
  const auto encoded = encodeDisc(disc, values, steps);
  ASSERT_TRUE(std::holds_alternative<Stop>(encoded));
  EXPECT_TRUE(std::get<Stop>(encoded).interrupted());
  EXPECT_EQ(steps.calls, (std::vector<std::string>{
                             "begin", "film 1 of 2, first pass", "read film 1's first pass",
                             "film 1 of 2, second pass", "film 2 of 2, first pass", "discard"}));
}

}  // namespace
}  // namespace orvelane::encoder
