// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "orvelane/plan/disc_plan.h"
#include "orvelane/plan/encode_check.h"
#include "orvelane/plan/film_rate.h"
#include "orvelane/plan/first_pass.h"

// What to ask the encoder for after a round of encodes: the decision alone, from what was asked,
// what the files weighed and the rounds before, so that every case can be tried without one.
namespace orvelane::plan {

// The least share of the disc an encode is taken at; below it the second pass is run again.
inline constexpr int kFillBandPercent = 99;
// Second passes run again at most, after the first.
inline constexpr int kMostCorrections = 3;

// One round's encodes: what each film was asked for, and what its file weighed.
struct EncodeRound {
  std::vector<FilmRate> asked;
  EncodeCheck check;
  std::vector<std::int64_t> creditsVideoBytes;  // each file's credits' video, weighed apart
};

struct Correction {
  enum class Next { Done, Again, GiveUp } next = Next::Done;
  // Done, short of the band: the files are kept all the same, and the user told why.
  // OutOfReach: a film's first pass said its target cannot be made (firstAsk).
  enum class Short { No, Saturated, OutOfRounds, OutOfReach } shortOfBand = Short::No;
  // Again: why, and what each film is asked for next.
  enum class Why { Over, Low, CreditsOff } why = Why::Over;
  std::vector<FilmRate> rates;
  std::optional<Result> fillsKbps;  // the main parts' video that fills the disc
  // GiveUp: the files are over the disc, and another encode would not help.
  Int128 overBytes = 0;
};

// What x264's first pass said of a film, where its statistics were read: its second pass is
// asked by the replayed plan (first_pass.h) rather than by the plain ratio of the rates.
struct FirstPassModel {
  FirstPass pass;
  SecondPassRate limits;  // the buffer's, where the film has one
  // The target, as the first pass's plan saw it: out of reach, no second pass is run again to
  // raise the files.
  bool outOfReach = false;
  double targetKbps = 0;
  double plannedKbps = 0;  // at the ask
  double meanQp = 0;       // of that plan
};

// The plan's share of the target below which a target is out of reach, and the quantiser below
// which x264 makes much less than it plans (its floor: near-static pictures at a high rate).
inline constexpr double kLeastPlannedShare = 0.98;
inline constexpr double kLeastPlannedQp = 10;

// The first second pass's ask for a target, by the first pass's plan: the whole Kbps whose plan
// makes it (kbpsToAsk), and whether the target is within reach at all.
FirstPassModel firstAsk(FirstPass pass, SecondPassRate limits, double targetKbps);
// The whole Kbps the model asks (never 0: the target where the model finds none).
double askOf(const FirstPassModel& model);

// rounds: every round so far, the last the one just weighed. Asked for more, an encoder that
// made no more (saturated) needs no more bits; files held to the players' limit are not meant to
// fill the disc; credits more than a fifth off their bitrate get the zone factor that brings them
// to it; the asked rate is scaled by how far the encoder missed, and held to the limit once.
// models: film by film, where the first pass was read; such a film's next ask is the model's
// (kbpsToAskAgain), and a disc short of the band with a film out of reach is done.
Correction nextRound(std::span<const PlanFilm> films, const PlanValues& values,
                     const DiscPlan& plan, std::span<const EncodeRound> rounds,
                     std::span<const std::optional<FirstPassModel>> models = {});

// The whole Kbps the encoder is given for a rate.
Rational askedKbps(const FilmRate& rate);

}  // namespace orvelane::plan
