// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "orvelane/plan/disc_plan.h"
#include "orvelane/plan/encode_check.h"
#include "orvelane/plan/film_rate.h"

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
  enum class Short { No, Saturated, OutOfRounds } shortOfBand = Short::No;
  // Again: why, and what each film is asked for next.
  enum class Why { Over, Low, CreditsOff } why = Why::Over;
  std::vector<FilmRate> rates;
  std::optional<Result> fillsKbps;  // the main parts' video that fills the disc
  // GiveUp: the files are over the disc, and another encode would not help.
  Int128 overBytes = 0;
};

// rounds: every round so far, the last the one just weighed. Asked for more, an encoder that
// made no more (saturated) needs no more bits; files held to the players' limit are not meant to
// fill the disc; credits more than a fifth off their bitrate get the zone factor that brings them
// to it; the asked rate is scaled by how far the encoder missed, and held to the limit once.
Correction nextRound(std::span<const PlanFilm> films, const PlanValues& values,
                     const DiscPlan& plan, std::span<const EncodeRound> rounds);

// The whole Kbps the encoder is given for a rate.
Rational askedKbps(const FilmRate& rate);

}  // namespace orvelane::plan
