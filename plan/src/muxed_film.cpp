// SPDX-License-Identifier: MIT
#include "orvelane/plan/muxed_film.h"

namespace orvelane::plan {

namespace {

Rational perSecond(const media::Fraction& rate) {
  return Rational(rate.numerator, rate.denominator);
}

StreamRate rateOf(const media::AudioStream& stream, std::int64_t packetsUnknown) {
  return {Rational(stream.bitsPerSecond, 1000),
          stream.packetsPerSecond ? perSecond(*stream.packetsPerSecond) : Rational(packetsUnknown)};
}

}  // namespace

std::variant<MuxedFilm, NoFrameRate> muxedFilm(const FilmRead& film,
                                               std::span<const std::int64_t> givenAudioKbps,
                                               std::int64_t runningSeconds) {
  const media::FilmFacts& facts = film.facts;
  if (!facts.videoFrameRate) return NoFrameRate{film.path};
  MuxedFilm muxed;
  muxed.framesPerSecond = perSecond(*facts.videoFrameRate);
  muxed.runningSeconds = runningSeconds;
  if (!givenAudioKbps.empty()) {
    for (const std::int64_t kbps : givenAudioKbps)
      muxed.audio.push_back({Rational(kbps), Rational(kAudioPacketsUnknown)});
  } else if (film.kept) {
    for (const media::AudioStream& stream : film.kept->audio)
      muxed.audio.push_back(rateOf(stream, kAudioPacketsUnknown));
  }
  if (film.kept) {
    for (const media::AudioStream& stream : film.kept->subtitles)
      muxed.subtitles.push_back(rateOf(stream, kSubtitlePacketsUnknown));
  }
  return muxed;
}

}  // namespace orvelane::plan
