// SPDX-License-Identifier: MIT
#include "orvelane/report/report_parts.h"

#include <algorithm>
#include <sstream>

#include "orvelane/report/output_text.h"
#include "orvelane/result_text.h"
#include "orvelane/running_time.h"
#include "orvelane/utf8.h"

namespace orvelane::report {

using plan::ContainerReport;
using plan::FilmRead;
using plan::PlannedSize;
using plan::Result;
using plan::Wide;

namespace {

constexpr std::int64_t kLargestExactJsonInteger = std::int64_t{1} << 53;

}  // namespace

std::string fixed(const Wide& value, int decimals, char32_t separator) {
  std::ostringstream out;
  out.setf(std::ios::fixed);
  out.precision(decimals);
  out << value;
  std::string text = out.str();
  if (const auto dot = text.find('.'); dot != std::string::npos && separator != U'.') {
    text.replace(dot, 1, utf8::encode(separator));
  }
  return text;
}

std::string jsonInteger(const Int128& value) {
  const bool exact = value <= kLargestExactJsonInteger && value >= -kLargestExactJsonInteger;
  return exact ? value.str() : jsonString(value.str());
}

std::string numberText(const Extended& value, char32_t separator) {
  return resultText(binaryValue(value), separator);
}

namespace {

const char* sourceText(media::FigureSource source) {
  switch (source) {
    case media::FigureSource::Container:
      return "container";
    case media::FigureSource::StatisticsTags:
      return "statistics tags";
    case media::FigureSource::Index:
      return "index";
    case media::FigureSource::CodecHeader:
      return "codec header";
    case media::FigureSource::Measured:
      return "measured";
  }
  return "";
}

std::string fromText(media::FigureSource source) {
  return source == media::FigureSource::Measured ? "measured"
                                                 : std::string("from the ") + sourceText(source);
}

}  // namespace

namespace {

// The audio streams the figures were made of: those kept, or all the film has.
const std::vector<media::AudioStream>& keptAudio(const FilmRead& film) {
  return film.kept ? film.kept->audio : film.facts.audio;
}

// What the Nth kept audio stream is encoded as, where it is encoded anew: its figure is then
// the encoder's bitrate, not the film's.
std::optional<std::string_view> encodedAs(const FilmRead& film, std::size_t track) {
  if (!film.kept || track >= film.kept->audioEncodings.size()) return std::nullopt;
  const auto& encoding = film.kept->audioEncodings[track];
  if (!encoding) return std::nullopt;
  return encoding->encoder;
}

void jsonStreams(std::ostream& out, const std::vector<media::AudioStream>& streams,
                 const FilmRead* encodedFrom = nullptr) {
  out << "[";
  const char* comma = "";
  for (std::size_t i = 0; i < streams.size(); ++i) {
    const media::AudioStream& stream = streams[i];
    const auto encoded = encodedFrom ? encodedAs(*encodedFrom, i) : std::nullopt;
    out << comma << "{\"stream\":" << stream.streamIndex
        << ",\"bitsPerSecond\":" << jsonInteger(stream.bitsPerSecond)
        << ",\"from\":" << jsonString(encoded ? "encoding" : sourceText(stream.source));
    if (encoded) out << ",\"encodedAs\":" << jsonString(std::string(*encoded));
    out << "}";
    comma = ",";
  }
  out << "]";
}

}  // namespace

void explainFilm(std::ostream& out, const FilmRead& film) {
  const media::FilmFacts& facts = film.facts;
  out << "Film:             " << oneLine(film.path) << " (" << facts.container << ")\n";
  if (film.figures.runningSeconds) {
    out << "  running time:   " << clockText(*film.figures.runningSeconds) << ", "
        << fromText(*facts.durationSource) << "\n";
  }
  if (film.figures.audioKbps) {
    const std::vector<media::AudioStream>& audio = keptAudio(film);
    for (std::size_t i = 0; i < audio.size(); ++i) {
      const media::AudioStream& stream = audio[i];
      const auto encoded = encodedAs(film, i);
      out << "  audio stream " << stream.streamIndex << ": " << stream.bitsPerSecond << " bit/s, "
          << (encoded ? "as it is encoded to " + std::string(*encoded) : fromText(stream.source))
          << "\n";
    }
    out << "  audio:          " << *film.figures.audioKbps << " Kbps, the streams summed\n";
  }
  if (film.kept && !film.kept->subtitles.empty()) {
    for (const media::AudioStream& stream : film.kept->subtitles) {
      out << "  subtitle stream " << stream.streamIndex << ": " << stream.bitsPerSecond
          << " bit/s, " << fromText(stream.source) << "\n";
    }
    out << "  subtitles:      " << film.kept->subtitleKbps
        << " Kbps, the streams summed, counted with the audio\n";
  }
  if (facts.statedSeconds) {
    out << "  cut short:      its header states " << clockText(*facts.statedSeconds)
        << "; planned with what the file holds\n";
  }
  for (const int stream : facts.unidentifiedStreams) {
    std::string label = "  stream " + std::to_string(stream) + ":";
    label.resize(std::max<std::size_t>(label.size() + 1, 18), ' ');
    out << label << "not identified, not counted\n";
  }
}

void jsonFilmFields(std::ostream& out, const FilmRead& film) {
  const media::FilmFacts& facts = film.facts;
  out << "\"file\":" << jsonString(film.path) << ",\"container\":" << jsonString(facts.container);
  if (film.figures.runningSeconds) {
    out << ",\"runningTimeSeconds\":" << *film.figures.runningSeconds
        << ",\"runningTimeFrom\":" << jsonString(sourceText(*facts.durationSource));
  }
  if (film.figures.audioKbps) {
    out << ",\"audioKbps\":" << *film.figures.audioKbps << ",\"audio\":";
    jsonStreams(out, keptAudio(film), &film);
  }
  if (film.kept && !film.kept->subtitles.empty()) {
    out << ",\"subtitleKbps\":" << film.kept->subtitleKbps << ",\"subtitles\":";
    jsonStreams(out, film.kept->subtitles);
  }
  if (facts.statedSeconds) out << ",\"statedRunningTimeSeconds\":" << *facts.statedSeconds;
  if (!facts.unidentifiedStreams.empty()) {
    out << ",\"unidentifiedStreams\":[";
    const char* comma = "";
    for (const int stream : facts.unidentifiedStreams) {
      out << comma << stream;
      comma = ",";
    }
    out << "]";
  }
}

void explainSteps(std::ostream& out, const Steps& steps, char32_t separator) {
  const auto& [in, b, result, calculatedText] = steps;
  out << "Running time:     " << clockText(b.runningTime) << " = " << b.runningTime << " s\n"
      << "Credits start:    " << clockText(b.creditsStart) << " = " << b.creditsStart << " s\n"
      << "Credits length:   " << b.creditsLength << " s\n";
  if (b.runningTime <= 0) {
    out << "No running time: the result is 0.\n";
  } else if (b.creditsCounted) {
    out << "Credits amount:   " << b.creditsAmount << " kbit (" << b.creditsLength << " s * "
        << in.creditsKbps << " Kbps + " << in.audioKbps << " Kbps + " << in.overheadKbps
        << " Kbps)\n"
        << "Credits size:     " << numberText(b.creditsSize, separator)
        << " MB (/ 8000), rounded to " << b.roundedCreditsSize << " MB\n";
  } else {
    out << "Credits:          not counted (they start at or after the end, or their bitrate is "
           "0)\n";
  }
  if (b.runningTime > 0) {
    out << "Remaining space:  " << b.remainingSpace << " MB (" << in.discMegabytes << " MB - "
        << b.roundedCreditsSize << " MB)\n"
        << "Main duration:    " << b.mainDuration << " s\n"
        << "Total bitrate:    " << numberText(b.total, separator) << " Kbps (" << b.remainingSpace
        << " MB * 8000 / " << b.mainDuration << " s), less " << in.audioKbps << " Kbps audio and "
        << in.overheadKbps << " Kbps overhead\n";
  }
  out << "Video bitrate:    " << result.text << " Kbps";
  if (b.raisedToZero) out << " (below 0, raised to 0: the disc is too small)";
  if (result.text != calculatedText) {
    out << " (rounded down from " << calculatedText << ")";
  }
  out << "\n";
}

void explainPlannedSize(std::ostream& out, const PlannedSize& size, bool creditsCountedOnce,
                        char32_t separator) {
  out << "Planned size:     " << size.bytes.str()
      << " bytes = " << fixed(size.mebibytes, 2, separator) << " MiB";
  if (size.percentOfDisc)
    out << " = " << fixed(*size.percentOfDisc, 2, separator) << " % of the disc";
  out << "\n";
  if (creditsCountedOnce) {
    out << "                  (audio and overhead run through the credits too; the credits "
           "size above counts them once)\n";
  }
}

bool countsCreditsOnce(const BitrateInputs& in, const BitrateBreakdown<Extended>& b) {
  return b.creditsCounted && in.audioKbps + in.overheadKbps > 0;
}

void jsonSteps(std::ostream& out, const BitrateBreakdown<Extended>& b) {
  out << ",\"runningTimeSeconds\":" << jsonInteger(b.runningTime)
      << ",\"creditsStartSeconds\":" << jsonInteger(b.creditsStart)
      << ",\"creditsLengthSeconds\":" << jsonInteger(b.creditsLength)
      << ",\"creditsCounted\":" << (b.creditsCounted ? "true" : "false")
      << ",\"creditsAmountKbit\":" << jsonInteger(b.creditsAmount)
      << ",\"creditsSizeMB\":" << numberText(b.creditsSize, U'.')
      << ",\"roundedCreditsSizeMB\":" << jsonInteger(b.roundedCreditsSize)
      << ",\"remainingSpaceMB\":" << jsonInteger(b.remainingSpace)
      << ",\"mainDurationSeconds\":" << jsonInteger(b.mainDuration)
      << ",\"totalBitrateKbps\":" << numberText(b.total, U'.')
      << ",\"raisedToZero\":" << (b.raisedToZero ? "true" : "false");
}

void jsonPlannedSize(std::ostream& out, const PlannedSize& size) {
  out << ",\"plannedBytes\":" << jsonInteger(size.bytes)
      << ",\"plannedMiB\":" << fixed(size.mebibytes, 2);
  if (size.percentOfDisc) out << ",\"plannedPercentOfDisc\":" << fixed(*size.percentOfDisc, 2);
}

void jsonResult(std::ostream& out, const Result& result) {
  out << ",\"result\":" << jsonString(result.text)
      << ",\"resultKbps\":" << numberText(result.kbps, U'.');
}

void jsonContainer(std::ostream& out, const ContainerReport& container) {
  out << ",\"container\":" << jsonString(std::string(plan::nameOf(container.container)))
      << ",\"containerOverheadKbps\":" << container.overheadKbps;
  if (container.cappedAt) {
    out << ",\"cappedAtKbps\":" << container.cappedAt->videoKbps
        << ",\"cappedFor\":" << jsonString(std::string(container.cappedAt->format))
        << ",\"uncappedResult\":" << jsonString(container.uncappedText);
  }
}

}  // namespace orvelane::report
