// SPDX-License-Identifier: MIT
#include "orvelane/plan/correction.h"

#include <algorithm>
#include <cmath>

namespace orvelane::plan {

namespace {

bool heldByPlayers(const DiscPlan& plan) {
  return plan.bytes && plan.bytes->limit && plan.bytes->limit->roomKbps;
}

bool lowOf(const EncodeRound& round, const DiscPlan& plan) {
  return !heldByPlayers(plan) && round.check.bytes * 100 < round.check.discBytes * kFillBandPercent;
}

// Where a film's credits came out off their bitrate by more than a fifth, the zone's factor
// that brings them to it: x264 weighs a zone's bits by its quantiser, not in proportion.
std::vector<std::optional<Rational>> zoneFactors(const PlanValues& values, const DiscPlan& plan,
                                                 const EncodeRound& round) {
  std::vector<std::optional<Rational>> factors(round.asked.size());
  for (std::size_t i = 0; i < round.asked.size() && i < round.check.files.size(); ++i) {
    const FilmRate& rate = round.asked[i];
    const EncodedFile& file = round.check.files[i];
    if (!rate.creditsStartSeconds || !rate.creditsRatio || !file.weight) continue;
    const Rational credits = rate.spanSeconds - *rate.creditsStartSeconds;
    const Rational creditsBytes(i < round.creditsVideoBytes.size() ? round.creditsVideoBytes[i]
                                                                   : 0);
    const Rational mainBytes = Rational(file.weight->videoBytes) - creditsBytes;
    if (credits <= 0 || creditsBytes <= 0 || mainBytes <= 0) continue;
    const Rational made = (creditsBytes / credits) / (mainBytes / *rate.creditsStartSeconds);
    const Rational wanted = Rational(values.creditsKbps) / rationalOf(plan.result.kbps);
    if (made > wanted * Rational(4, 5) && made < wanted * Rational(6, 5)) continue;
    factors[i] = *rate.creditsRatio * wanted / made;
  }
  return factors;
}

}  // namespace

FirstPassModel firstAsk(FirstPass pass, SecondPassRate limits, double targetKbps) {
  FirstPassModel model{std::move(pass), limits};
  model.targetKbps = targetKbps;
  SecondPassRate asked = limits;
  asked.kbps = askOf(model);
  const SecondPassPlan planned = planSecondPass(model.pass, asked);
  model.plannedKbps = planned.kbps;
  model.meanQp = planned.meanQp;
  model.outOfReach =
      planned.kbps < targetKbps * kLeastPlannedShare || planned.meanQp < kLeastPlannedQp;
  return model;
}

double askOf(const FirstPassModel& model) {
  const double ask = std::floor(kbpsToAsk(model.pass, model.limits, model.targetKbps));
  return ask > 0 ? ask : std::floor(model.targetKbps);
}

Rational askedKbps(const FilmRate& rate) {
  return Rational(floorOf(rate.averageKbps));
}

Correction nextRound(std::span<const PlanFilm> films, const PlanValues& values,
                     const DiscPlan& plan, std::span<const EncodeRound> rounds,
                     std::span<const std::optional<FirstPassModel>> models) {
  const EncodeRound& round = rounds.back();
  const EncodeCheck& check = round.check;
  const int number = static_cast<int>(rounds.size()) - 1;
  const bool over = check.over();
  const bool low = lowOf(round, plan);
  const std::vector<std::optional<Rational>> zones = zoneFactors(values, plan, round);
  const bool zonesOff =
      std::ranges::any_of(zones, [](const auto& zone) { return zone.has_value(); });
  // Asked for more, the encoder made no more: the video needs no more bits than it has.
  const bool saturated = low && rounds.size() > 1 && lowOf(rounds[rounds.size() - 2], plan) &&
                         check.bytes <= rounds[rounds.size() - 2].check.bytes;
  const bool outOfReach =
      std::ranges::any_of(models, [](const auto& model) { return model && model->outOfReach; });
  Correction next;
  if (!over && low && outOfReach) {
    next.shortOfBand = Correction::Short::OutOfReach;
    return next;
  }
  if (!over && ((!low && !zonesOff) || number == kMostCorrections || saturated)) {
    next.next = Correction::Next::Done;
    if (low)
      next.shortOfBand = saturated ? Correction::Short::Saturated : Correction::Short::OutOfRounds;
    return next;
  }
  if (number == kMostCorrections || !check.second || !check.second->kbps) {
    next.next = Correction::Next::GiveUp;
    next.overBytes = check.bytes - check.discBytes;
    return next;
  }
  next.next = Correction::Next::Again;
  next.why = over  ? Correction::Why::Over
             : low ? Correction::Why::Low
                   : Correction::Why::CreditsOff;
  next.fillsKbps = check.second->kbps;
  const Rational fills = rationalOf(check.second->kbps->kbps);
  const auto& limit = plan.bytes ? plan.bytes->limit : std::nullopt;
  for (std::size_t i = 0; i < round.asked.size() && i < films.size(); ++i) {
    const Rational asked = askedKbps(round.asked[i]);
    const Rational made = check.second->writtenKbps[i];
    const std::optional<Rational> factor = zones[i] ? zones[i] : round.asked[i].creditsRatio;
    FilmRate rate = filmRate(films[i], values, fills);
    if (factor) rate.creditsRatio = factor;
    const FirstPassModel* model = i < models.size() && models[i] ? &*models[i] : nullptr;
    if (model && made > 0) {
      // The share of x264's own plan that it made is taken to hold again.
      const double target = static_cast<double>(rate.averageKbps);
      const double again =
          std::floor(kbpsToAskAgain(model->pass, model->limits, target, static_cast<double>(asked),
                                    static_cast<double>(made)));
      if (again > 0) rate.averageKbps = Rational(static_cast<std::int64_t>(again));
    } else if (made > 0) {
      rate.averageKbps = rate.averageKbps * asked / made;
    }
    if (limit) rate.averageKbps = std::min(rate.averageKbps, Rational(limit->maxrateKbps));
    next.rates.push_back(std::move(rate));
  }
  return next;
}

}  // namespace orvelane::plan
