// SPDX-License-Identifier: MIT
#include "orvelane/plan/muxed_film.h"

namespace orvelane::plan {

namespace {

Rational perSecond(const media::Fraction& rate) {
  return Rational(rate.numerator, rate.denominator);
}

StreamRate rateOf(const media::AudioStream& stream, std::int64_t packetsUnknown) {
  return {Rational(stream.bitsPerSecond, 1000),
          stream.packetsPerSecond ? perSecond(*stream.packetsPerSecond) : Rational(packetsUnknown),
          stream.bytes};
}

}  // namespace

MuxedFilm muxedFilm(const Rational& framesPerSecond, std::span<const std::int64_t> audioKbps,
                    std::int64_t runningSeconds) {
  MuxedFilm muxed;
  muxed.framesPerSecond = framesPerSecond;
  muxed.runningSeconds = runningSeconds;
  for (const std::int64_t kbps : audioKbps)
    muxed.audio.push_back({Rational(kbps), Rational(kAudioPacketsUnknown), std::nullopt});
  return muxed;
}

std::variant<MuxedFilm, NoFrameRate> muxedFilm(const FilmRead& film,
                                               const std::optional<Rational>& givenFrameRate,
                                               std::span<const std::int64_t> givenAudioKbps,
                                               std::int64_t runningSeconds) {
  const media::FilmFacts& facts = film.facts;
  if (!givenFrameRate && !facts.videoFrameRate) return NoFrameRate{film.path};
  MuxedFilm muxed = muxedFilm(givenFrameRate ? *givenFrameRate : perSecond(*facts.videoFrameRate),
                              givenAudioKbps, runningSeconds);
  if (givenAudioKbps.empty() && film.kept) {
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
