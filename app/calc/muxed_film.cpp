// SPDX-License-Identifier: MIT
#include "muxed_film.h"

#include "orvelane/result_text.h"
#include "output_text.h"

namespace orvelane::calc {

namespace {

Rational perSecond(const media::Fraction& rate) {
  return Rational(rate.numerator, rate.denominator);
}

StreamRate rateOf(const media::AudioStream& stream, std::int64_t packetsUnknown) {
  return {Rational(stream.bitsPerSecond, 1000),
          stream.packetsPerSecond ? perSecond(*stream.packetsPerSecond) : Rational(packetsUnknown)};
}

}  // namespace

std::variant<MuxedFilm, std::string> muxedFilm(const FilmRead& film,
                                               const std::vector<std::int64_t>& givenAudioKbps,
                                               std::int64_t runningSeconds) {
  const media::FilmFacts& facts = film.facts;
  if (!facts.videoFrameRate) {
    return oneLine(film.path) +
           ": no video frame rate to count the container's packets by (--container): the film "
           "has no video stream, or states no rate for it";
  }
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

ContainerReport containerReport(Result& result, Container container, std::int64_t settledKbps,
                                std::span<const MuxedFilm> films, bool largeFile,
                                char32_t separator) {
  ContainerReport report{container, settledKbps, {}, {}, settledKbps};
  const auto ceiling = ceilingOf(container);
  if (!ceiling || result.kbps <= Extended(ceiling->videoKbps)) return report;
  report.cappedAt = ceiling;
  report.uncappedText = result.text;
  report.heldOverheadKbps =
      calc::overheadKbps(container, films, Rational(ceiling->videoKbps), largeFile);
  const Extended capped(ceiling->videoKbps);
  result = {capped, resultText(binaryValue(capped), separator)};
  return report;
}

std::vector<std::int64_t> audioTracks(const Options& options) {
  std::vector<std::int64_t> tracks;
  for (const std::string& track : options.audio)
    tracks.push_back(std::stoll(track));
  return tracks;
}

Rational rationalOf(const Extended& value) {
  const BinaryValue bits = binaryValue(value);
  Rational magnitude(boost::multiprecision::cpp_int(bits.significand));
  if (bits.exponent >= 0) {
    magnitude *= Rational(boost::multiprecision::cpp_int(1) << bits.exponent);
  } else {
    magnitude /= Rational(boost::multiprecision::cpp_int(1) << -bits.exponent);
  }
  return bits.negative ? Rational(-magnitude) : magnitude;
}

}  // namespace orvelane::calc
