// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <random>

#include "orvelane/plan/split.h"

namespace orvelane::plan {
namespace {

// Checks how a season is split across discs and how one disc's bitrate and sizes are worked out.
// The split tests compare splitOntoDiscs with an exhaustive search, and both results are scored by
// the same planDisc calls, so they test the choice of cuts and not the arithmetic. The remaining
// tests pin that arithmetic to hand-worked numbers, including values beyond 64 bits. Film lists
// come from short episode tables, and the credits length given to the films has to match the one
// in the plan values.
struct Episode {
  std::int64_t seconds;
  std::int64_t audioKbps;
};

// The path is numbered from the list size before the push, so the first film is e1.mkv. Each film
// gets the same credits length.
std::vector<PlanFilm> filmsOf(const std::vector<Episode>& episodes, std::int64_t creditsSeconds) {
  std::vector<PlanFilm> films;
  for (const Episode& episode : episodes) {
    PlanFilm film;
    film.read.path = "e" + std::to_string(films.size() + 1) + ".mkv";
    film.runningSeconds = episode.seconds;
    film.audioKbps = episode.audioKbps;
    film.creditsSeconds = creditsSeconds;
    films.push_back(film);
  }
  return films;
}

// Fewest discs, then the highest lowest bitrate.
struct Score {
  std::size_t discs = 0;
  Extended lowest = 0;
};

std::optional<Score> scoreOf(std::span<const PlanFilm> films, const DiscStarts& starts,
                             const PlanValues& values) {
  // Starting at infinity lets the first disc's bitrate replace it, whatever that is.
  Score score{starts.size(), std::numeric_limits<double>::infinity()};
  for (std::size_t i = 0; i < starts.size(); ++i) {
    // A disc runs up to the next disc's start, and the last one to the end of the films, so no
    // film is skipped or counted twice.
    const std::size_t end = i + 1 < starts.size() ? starts[i + 1] : films.size();
    const DiscPlan plan = planDisc(films.subspan(starts[i], end - starts[i]), values);
    if (!plan.fits()) return std::nullopt;
    if (plan.result.kbps < score.lowest) score.lowest = plan.result.kbps;
  }
  return score;
}

// Every way to cut the films into runs, tried.
std::optional<Score> bestByTryingEvery(std::span<const PlanFilm> films, const PlanValues& values) {
  std::optional<Score> best;
  // Bit i - 1 set means film i begins a new disc. With three films, cuts = 2 gives the starts {0,
  // 2}: two films, then one. There must be at least one film, since size() - 1 would wrap on an
  // empty list, and the 32-bit mask limits the search to short seasons.
  for (std::uint32_t cuts = 0; cuts < (1u << (films.size() - 1)); ++cuts) {
    DiscStarts starts{0};
    for (std::size_t i = 1; i < films.size(); ++i)
      if (cuts & (1u << (i - 1))) starts.push_back(i);
    const auto score = scoreOf(films, starts, values);
    if (!score) continue;
    if (!best || score->discs < best->discs ||
        (score->discs == best->discs && score->lowest > best->lowest)) {
      best = score;
    }
  }
  return best;
}

// Scores are compared instead of the starts themselves, because different cuts can be equally
// good. When no split is possible, both sides must say so.
void expectBestSplit(std::span<const PlanFilm> films, const PlanValues& values) {
  const auto split = splitOntoDiscs(films, values);
  const auto best = bestByTryingEvery(films, values);
  ASSERT_EQ(split.has_value(), best.has_value());
  if (!split) return;
  const auto score = scoreOf(films, *split, values);
  ASSERT_TRUE(score) << "a disc of the split does not fit";
  EXPECT_EQ(score->discs, best->discs);
  EXPECT_EQ(score->lowest, best->lowest);
}

struct SplitCase {
  const char* name;
  std::int64_t discMegabytes;
  std::int64_t minVideoKbps;
  std::int64_t creditsSeconds, creditsKbps;
  std::vector<Episode> episodes;
  std::size_t discs;  // 0: a film does not fit alone
};

// The "two by two" case needs the second rule: three of its films fit on one disc at 3000 kbps but
// four do not, so three and one also makes two discs, with a lower lowest bitrate. In "too much
// audio for a disc", 36000 s at 1536 kbps is 6912000000 bytes of audio alone, more than the disc
// holds.
TEST(SplitOntoDiscs, AsGoodAsTryingEverySplit) {
  const SplitCase cases[] = {
      {"all on one", 4450, 1, 0, 0, {{2700, 192}, {2700, 192}, {2700, 192}}, 1},
      {"two by two", 4450, 3000, 0, 0, {{3600, 192}, {3600, 192}, {3600, 192}, {3600, 192}}, 2},
      {"a long one in the middle",
       4450,
       2000,
       0,
       0,
       {{1800, 128}, {1800, 128}, {9000, 448}, {1800, 128}, {1800, 128}},
       2},
      {"even halves", 4450, 2500, 0, 0, {{3000, 192}, {6000, 192}, {6000, 192}, {3000, 192}}, 2},
      {"credits", 4450, 3200, 120, 300, {{2700, 192}, {2700, 640}, {2700, 192}, {2700, 192}}, 2},
      {"too much audio for a disc", 4450, 1, 0, 0, {{2700, 192}, {36000, 1536}}, 0},
      {"below the least alone", 4450, 9000, 0, 0, {{2700, 192}, {5400, 192}}, 0},
      {"one film", 8500, 1, 0, 0, {{7200, 640}}, 1},
  };
  for (const SplitCase& split : cases) {
    SCOPED_TRACE(split.name);
    PlanValues values;
    values.discMegabytes = split.discMegabytes;
    values.minVideoKbps = split.minVideoKbps;
    values.creditsSeconds = split.creditsSeconds;
    values.creditsKbps = split.creditsKbps;
    const std::vector<PlanFilm> films = filmsOf(split.episodes, split.creditsSeconds);
    const auto starts = splitOntoDiscs(films, values);
    // The fixed count guards against a mistake in planDisc that the search would share.
    EXPECT_EQ(starts ? starts->size() : 0, split.discs);
    expectBestSplit(films, values);
  }
}

TEST(SplitOntoDiscs, AsGoodAsTryingEverySplitOnRandomSeasons) {
  // A fixed seed makes a failing round repeatable; the trace gives its number.
  std::mt19937_64 random(20261214);
  auto between = [&random](std::int64_t low, std::int64_t high) {
    return std::uniform_int_distribution<std::int64_t>(low, high)(random);
  };
  for (int round = 0; round < 300; ++round) {
    SCOPED_TRACE(round);
    // Eight films at most means 128 ways to cut them, cheap enough for 300 rounds.
    std::vector<Episode> episodes(static_cast<std::size_t>(between(1, 8)));
    for (Episode& episode : episodes)
      episode = {between(600, 7200), between(0, 2) * 192};
    PlanValues values;
    values.discMegabytes = between(700, 9000);
    values.minVideoKbps = between(1, 4000);
    values.integer = between(0, 1) == 1;
    if (between(0, 1) == 1) {
      // At most 599 s, below the shortest episode of 600 s, so credits never outlast a film.
      values.creditsSeconds = between(1, 599);
      values.creditsKbps = between(0, 500);
    }
    expectBestSplit(filmsOf(episodes, values.creditsSeconds), values);
  }
}

// The same bits as each film's own audio over its own running time, rounded up once.
TEST(PlanInputs, SumsTheFilmsAndWeighsTheirAudioByTime) {
  PlanValues values;
  values.discMegabytes = 8500;
  values.creditsSeconds = 90;
  values.creditsKbps = 300;
  const auto films = filmsOf({{2701, 192}, {1500, 640}, {3000, 0}}, 90);
  const BitrateInputs in = planInputs(films, values);
  EXPECT_EQ(in.runningSeconds, 7201);
  // Three films with 90 s of credits each use 270 s; the field holds the 6931 s that remain.
  EXPECT_EQ(in.creditsSeconds, 7201 - 270);
  // 192 * 2701 + 640 * 1500 = 1478592 kbit over 7201 s is 205.33...: 206, never 205.
  EXPECT_EQ(in.audioKbps, 206);
}

// Each film's planned size is its own video, credits, audio and overhead; they add up to the
// total, and at a whole bitrate each is exact.
TEST(PlanDisc, TheFilmsPlannedSizesAddUpToTheTotal) {
  PlanValues values;
  values.discMegabytes = 4450;
  values.creditsSeconds = 60;
  values.creditsKbps = 200;
  values.integer = true;
  const auto films = filmsOf({{2701, 192}, {1500, 640}, {3000, 0}}, 60);
  const DiscPlan plan = planDisc(films, values);
  ASSERT_TRUE(plan.fits());
  // The plan is set to whole bitrates, so the cast drops no fraction.
  const auto video = static_cast<std::int64_t>(plan.result.kbps);
  Int128 sum = 0;
  for (std::size_t i = 0; i < films.size(); ++i) {
    const PlanFilm& film = films[i];
    // Video runs for all but the last 60 s, credits for those 60 s, and audio plus 2 kbps of
    // overhead for the whole film. One kilobit is 125 bytes.
    const Int128 kilobits = Int128(video) * (film.runningSeconds - 60) + 200 * 60 +
                            Int128(film.audioKbps + 2) * film.runningSeconds;
    EXPECT_EQ(plan.size.parts[i], kilobits * 125) << film.read.path;
    sum += plan.size.parts[i];
  }
  EXPECT_EQ(plan.size.bytes, sum);
  EXPECT_LE(plan.size.bytes, plan.size.discBytes);
}

// A season may run past the window's 23:59:59 and its credits past 2^64 MB: still exact.
TEST(PlanDisc, RunsFarBeyondTheWindowsFields) {
  PlanValues values;
  values.discMegabytes = 4450;
  values.creditsSeconds = 86400;
  values.creditsKbps = 999999999999999999;
  // The expected total is one second under the limit because halving an odd number twice loses
  // one.
  const auto films = filmsOf({{kLongestPlanSeconds / 2, 0}, {kLongestPlanSeconds / 2, 0}}, 86400);
  const DiscPlan plan = planDisc(films, values);
  EXPECT_EQ(plan.breakdown.runningTime, kLongestPlanSeconds - 1);
  EXPECT_EQ(plan.breakdown.creditsAmount, Int128(172800) * 999999999999999999 + 2);
  // 21599999999999999978.40025 MB, which the 64-bit significand holds to the even number below.
  EXPECT_EQ(plan.breakdown.roundedCreditsSize, Int128("21599999999999999978"));
  // The credits alone need far more than 4450 MB, which leaves nothing for video.
  EXPECT_TRUE(plan.breakdown.raisedToZero);
  EXPECT_FALSE(plan.fits());
}

// A result encoded rounded down is the whole number in full: a shown 1.53846153846154E20 would
// be no whole number, and above the bitrate that fits.
TEST(PlanDisc, RoundsDownToEveryDigitOfTheWholeNumber) {
  PlanValues values;
  values.discMegabytes = 999999999999999999;
  // With no overhead, audio or credits, the bitrate is simply the disc's size over 21 + 31 = 52 s.
  values.overheadKbps = 0;
  values.integer = true;
  const DiscPlan plan = planDisc(filmsOf({{21, 0}, {31, 0}}, 0), values);
  const Extended& calculated = plan.breakdown.result;
  // Keeps the case meaningful: above 1e20 the whole number has 21 digits, more than the shortened
  // form shows.
  ASSERT_GT(calculated, 1e20);
  EXPECT_EQ(plan.result.kbps, floor(calculated));
  EXPECT_EQ(plan.result.text, Int128(floor(calculated)).str());
  // Rules out an exponent, a decimal point or a sign.
  EXPECT_EQ(plan.result.text.find_first_not_of("0123456789"), std::string::npos);
  EXPECT_TRUE(plan.fits());
}

}  // namespace
}  // namespace orvelane::plan
