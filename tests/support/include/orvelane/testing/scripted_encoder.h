// SPDX-License-Identifier: MIT
#pragma once

#include <algorithm>
#include <optional>
#include <vector>

#include "orvelane/plan/container_overhead.h"
#include "orvelane/plan/disc_plan.h"
#include "orvelane/plan/encode_check.h"
#include "orvelane/plan/film_rate.h"

// An encoder played from a script, for the tests of what follows an encode: it makes the video
// it is asked for, missed by a share, and files that weigh what the container's model says.
namespace orvelane::testing {

struct EncoderScript {
  std::vector<double> miss{0.0};   // made = asked * (1 + miss), a share for each round (the last
                                   // repeats)
  std::optional<double> mostKbps;  // the video needs no more: the encoder makes no more
  double creditsWeight = 1.0;      // the credits' share of the main part's bitrate, made so off
};

inline EncoderScript missing(std::vector<double> shares) {
  EncoderScript script;
  script.miss = std::move(shares);
  return script;
}
inline EncoderScript makingAtMost(double kbps) {
  EncoderScript script;
  script.mostKbps = kbps;
  return script;
}
inline EncoderScript weighingCredits(double weight) {
  EncoderScript script;
  script.creditsWeight = weight;
  return script;
}

// A film of so many seconds at 25 fps with one audio track of so many Kbps, and its last seconds
// its credits.
inline plan::PlanFilm scriptedFilm(std::int64_t seconds, std::int64_t audioKbps,
                                   std::int64_t creditsSeconds = 0) {
  plan::PlanFilm film;
  film.creditsSeconds = creditsSeconds;
  film.read.path = "film " + std::to_string(seconds) + ".mkv";
  film.runningSeconds = seconds;
  film.spanMicroseconds = seconds * 1'000'000;
  film.audioKbps = audioKbps;
  film.muxed.framesPerSecond = 25;
  film.muxed.audio = {{plan::Rational(audioKbps), plan::Rational(48000, 1024), std::nullopt}};
  film.muxed.runningSeconds = seconds;
  return film;
}

struct ScriptedFile {
  plan::EncodedFile file;
  std::int64_t creditsVideoBytes = 0;
};

// What the scripted encoder writes for a film asked for rate, in the given round.
inline ScriptedFile scriptedEncode(const plan::PlanFilm& film, const plan::PlanValues& values,
                                   const plan::FilmRate& rate, const EncoderScript& script,
                                   std::size_t round) {
  using plan::Rational;
  const double miss = script.miss[std::min(round, script.miss.size() - 1)];
  double average = static_cast<double>(plan::floorOf(rate.averageKbps)) * (1 + miss);
  if (script.mostKbps) average = std::min(average, *script.mostKbps);
  const double span = static_cast<double>(rate.spanSeconds);
  double creditsBytes = 0;
  if (rate.creditsStartSeconds && rate.creditsRatio) {
    // The average kept, the credits at their share of the main part as the encoder weighs it.
    const double credits = span - static_cast<double>(*rate.creditsStartSeconds);
    const double share = static_cast<double>(*rate.creditsRatio) * script.creditsWeight;
    const double main = average * span / (span - credits + share * credits);
    creditsBytes = main * share * credits * 125;
  }
  const auto videoBytes = static_cast<std::int64_t>(average * span * 125);
  const auto audioBytes =
      static_cast<std::int64_t>(static_cast<double>(film.audioKbps) * span * 125);
  const Rational container =
      plan::containerBytes(*values.container, film.muxed,
                           Rational(static_cast<std::int64_t>(average)), false)
          .over(rate.spanSeconds);
  const Int128 total =
      Int128(videoBytes) + audioBytes + Int128(static_cast<std::int64_t>(plan::floorOf(container)));
  plan::EncodedFile file{
      film.read.path + ".out", total,
      media::Weight{videoBytes, static_cast<std::int64_t>(span * 25),
                    static_cast<std::int64_t>(total), static_cast<std::int64_t>(creditsBytes)},
      film.spanMicroseconds, std::nullopt};
  return {file, static_cast<std::int64_t>(creditsBytes)};
}

}  // namespace orvelane::testing
