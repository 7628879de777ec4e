// SPDX-License-Identifier: MIT
#include "orvelane/encoder/disc_loop.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "orvelane/encoder/output_files.h"
#include "orvelane/encoder/progress_report.h"
#include "orvelane/plan/correction.h"
#include "orvelane/plan/disc_plan.h"
#include "orvelane/testing/scripted_encoder.h"

namespace orvelane::encoder {
namespace {

using testing::EncoderScript;

// The loop's steps played by a scripted encoder: what it was asked to do is recorded, and its
// files weigh what the script makes of each rate.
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
    calls.push_back(turn.label + (turn.round == 1 ? ", both passes" : ", the second pass"));
    turns.push_back(turn);
    asked.push_back(plan::askedKbps(rate).str());
    if (interruptAt && calls.size() == *interruptAt) {
      interrupted_ = true;
      return interruptedStop();
    }
    made_.resize(disc.films.size());
    made_[film] = testing::scriptedEncode(disc.films[film], values_, rate, scripts_[film], round_);
    return std::nullopt;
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
  void say(const std::string& line) override { said.push_back(line); }
  bool interrupted() const override { return interrupted_; }

  std::vector<std::string> calls;
  std::vector<std::string> said;
  std::vector<EncodeTurn> turns;
  std::vector<std::string> asked;          // the whole Kbps each encode was given
  std::optional<std::size_t> interruptAt;  // the call that the user's Ctrl-C comes in

 private:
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
  EXPECT_EQ(steps.calls,
            (std::vector<std::string>{"begin", "film 1 of 1, both passes", "weigh", "keep"}));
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
  EXPECT_EQ(steps.calls,
            (std::vector<std::string>{"begin", "disc 2, film 1 of 2, both passes",
                                      "disc 2, film 2 of 2, both passes", "weigh",
                                      "disc 2, film 1 of 2, the second pass",
                                      "disc 2, film 2 of 2, the second pass", "weigh", "keep"}));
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
  steps.interruptAt = 3;  // during the second film
  const auto encoded = encodeDisc(disc, values, steps);
  ASSERT_TRUE(std::holds_alternative<Stop>(encoded));
  EXPECT_TRUE(std::get<Stop>(encoded).interrupted());
  EXPECT_EQ(steps.calls, (std::vector<std::string>{"begin", "film 1 of 2, both passes",
                                                   "film 2 of 2, both passes", "discard"}));
}

}  // namespace
}  // namespace orvelane::encoder
