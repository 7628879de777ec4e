// SPDX-License-Identifier: MIT
#include "orvelane/plan/correction.h"

#include <gtest/gtest.h>

#include "orvelane/testing/scripted_encoder.h"

namespace orvelane::plan {
namespace {

using testing::EncoderScript;
using testing::makingAtMost;
using testing::missing;
using testing::weighingCredits;
using Next = Correction::Next;
using Short = Correction::Short;
using Why = Correction::Why;

// What one round led to: again and why, done (and how far short of the band), or give up.
struct Step {
  Next next;
  Why why = Why::Over;
  Short shortOfBand = Short::No;
};
bool operator==(const Step& a, const Correction& b) {
  if (a.next != b.next) return false;
  if (a.next == Next::Again) return a.why == b.why;
  if (a.next == Next::Done) return a.shortOfBand == b.shortOfBand;
  return true;
}

struct Played {
  std::vector<Correction> steps;
  std::vector<EncodeRound> rounds;
};

// Rounds of the scripted encoders, each film its own, until the correction says stop.
Played play(const std::vector<PlanFilm>& films, const PlanValues& values,
            const std::vector<EncoderScript>& scripts) {
  const DiscPlan plan = planDisc(films, values);
  std::vector<FilmRate> rates;
  for (const PlanFilm& film : films)
    rates.push_back(filmRate(film, values, rationalOf(plan.result.kbps)));
  Played played;
  for (std::size_t round = 0; round < 8; ++round) {
    std::vector<EncodedFile> files;
    std::vector<std::int64_t> credits;
    for (std::size_t i = 0; i < films.size(); ++i) {
      auto made = testing::scriptedEncode(films[i], values, rates[i], scripts[i], round);
      files.push_back(made.file);
      credits.push_back(made.creditsVideoBytes);
    }
    auto checked = checkEncode(files, films, values, std::nullopt);
    played.rounds.push_back({rates, std::get<EncodeCheck>(checked), credits});
    played.steps.push_back(nextRound(films, values, plan, played.rounds));
    if (played.steps.back().next != Next::Again) break;
    rates = played.steps.back().rates;
  }
  return played;
}

PlanValues on(std::int64_t megabytes, Container container) {
  PlanValues values;
  values.discMegabytes = megabytes;
  values.container = container;
  values.integer = true;
  return values;
}

double fillOf(const EncodeCheck& check) {
  return static_cast<double>(check.bytes) / static_cast<double>(check.discBytes);
}

struct Case {
  const char* name;
  std::vector<PlanFilm> films;
  PlanValues values;
  std::vector<EncoderScript> scripts;
  std::vector<Step> steps;
};

std::vector<Case> cases() {
  const auto film = [](std::int64_t seconds, std::int64_t audioKbps, std::int64_t credits = 0) {
    return testing::scriptedFilm(seconds, audioKbps, credits);
  };
  PlanValues credits = on(700, Container::Matroska);
  credits.creditsSeconds = 120;
  credits.creditsKbps = 300;
  // Shares that leave each round low once the one before is corrected for, and growing.
  const std::vector<double> lower{-0.05, -0.088, -0.1154, -0.1331};
  const std::vector<double> higher{0.02, 0.0404, 0.0612, 0.0824};
  return {
      {"on target at once", {film(1200, 192)}, on(700, Container::Matroska), {{}}, {{Next::Done}}},
      {"over, then in the band",
       {film(1200, 192)},
       on(700, Container::Mp4),
       {missing({0.01})},
       {{Next::Again, Why::Over}, {Next::Done}}},
      {"low, then in the band",
       {film(1200, 192), film(900, 96)},
       on(700, Container::Ts),
       {missing({-0.04}), missing({-0.02})},
       {{Next::Again, Why::Low}, {Next::Done}}},
      {"low three times, then kept short of the band",
       {film(1200, 192)},
       on(700, Container::Matroska),
       {missing(lower)},
       {{Next::Again, Why::Low},
        {Next::Again, Why::Low},
        {Next::Again, Why::Low},
        {Next::Done, Why::Over, Short::OutOfRounds}}},
      {"saturated: asked for more, the encoder makes no more",
       {film(1200, 192)},
       on(700, Container::Matroska),
       {makingAtMost(1500)},
       {{Next::Again, Why::Low}, {Next::Done, Why::Over, Short::Saturated}}},
      {"zones off on one film of three",
       {film(1200, 192, 120), film(1000, 192, 120), film(800, 192, 120)},
       credits,
       {{}, weighingCredits(1.6), {}},
       {{Next::Again, Why::CreditsOff}, {Next::Done}}},
      {"held by the players' limit: the files are not meant to fill the disc",
       {film(60, 192)},
       on(4450, Container::Vob),
       {missing({-0.02})},
       {{Next::Done}}},
      {"the last round still over: given up",
       {film(1200, 192)},
       on(700, Container::M2ts),
       {missing(higher)},
       {{Next::Again, Why::Over},
        {Next::Again, Why::Over},
        {Next::Again, Why::Over},
        {Next::GiveUp}}},
  };
}

TEST(Correction, EachRoundLeadsWhereTheEncoderSendsIt) {
  for (const Case& c : cases()) {
    SCOPED_TRACE(c.name);
    const Played played = play(c.films, c.values, c.scripts);
    ASSERT_EQ(played.steps.size(), c.steps.size());
    for (std::size_t i = 0; i < c.steps.size(); ++i) {
      SCOPED_TRACE("round " + std::to_string(i));
      EXPECT_TRUE(c.steps[i] == played.steps[i]);
    }
    const EncodeCheck& last = played.rounds.back().check;
    const Step& end = c.steps.back();
    const bool held = std::string(c.name).starts_with("held");
    if (end.next == Next::Done && end.shortOfBand == Short::No && !held) {
      EXPECT_GE(fillOf(last), 0.99);
      EXPECT_LE(fillOf(last), 1.0);
    }
    if (end.next == Next::GiveUp) {
      EXPECT_EQ(played.steps.back().overBytes, last.bytes - last.discBytes);
    }
    if (end.next == Next::Done) {
      EXPECT_FALSE(last.over());
    }
  }
}

// A film the encoder overfills is asked for less by as much as it missed, and the others keep
// what they were asked for but for the disc's new fill.
TEST(Correction, TheRateIsScaledByHowFarTheEncoderMissed) {
  const std::vector<PlanFilm> films{testing::scriptedFilm(1200, 192),
                                    testing::scriptedFilm(1200, 192)};
  const Played played = play(films, on(700, Container::Matroska), {missing({0.03}), {}});
  ASSERT_GE(played.steps.size(), 2u);
  const auto& asked = played.rounds[0].asked;
  const auto& next = played.steps[0].rates;
  const double first = static_cast<double>(next[0].averageKbps / asked[0].averageKbps);
  const double second = static_cast<double>(next[1].averageKbps / asked[1].averageKbps);
  EXPECT_NEAR(first / second, 1 / 1.03, 0.002);
}

// Only the film whose credits came out off their bitrate gets a new zone factor, and it brings
// them back within a fifth.
TEST(Correction, ZonesOffOnOneFilmAreMendedOnItAlone) {
  const Case c = cases()[5];
  const Played played = play(c.films, c.values, c.scripts);
  ASSERT_EQ(played.steps.size(), 2u);
  const auto& before = played.rounds[0].asked;
  const auto& after = played.rounds[1].asked;
  EXPECT_EQ(*after[0].creditsRatio, *before[0].creditsRatio * 1);
  EXPECT_NE(*after[1].creditsRatio, *before[1].creditsRatio);
  EXPECT_NEAR(static_cast<double>(*after[1].creditsRatio / *before[1].creditsRatio), 1 / 1.6, 0.01);
}

// Held by the players, what is asked never passes their video ceiling, however far the encoder
// fell short.
TEST(Correction, TheAskedRateIsHeldToThePlayersLimit) {
  PlanValues values = on(200, Container::Vob);
  const std::vector<PlanFilm> films{testing::scriptedFilm(180, 192)};
  const Played played = play(films, values, {missing({0.05, -0.3})});
  const DiscPlan plan = planDisc(films, values);
  ASSERT_TRUE(plan.bytes && plan.bytes->limit);
  for (const Correction& step : played.steps)
    for (const FilmRate& rate : step.rates)
      EXPECT_LE(rate.averageKbps, Rational(plan.bytes->limit->maxrateKbps));
}

}  // namespace
}  // namespace orvelane::plan
