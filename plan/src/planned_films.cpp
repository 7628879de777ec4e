// SPDX-License-Identifier: MIT
#include "orvelane/plan/planned_films.h"

#include "orvelane/plan/muxed_film.h"

namespace orvelane::plan {

namespace {

FilmProblem problem(FilmProblem::Kind kind, const std::string& film, std::string text = {}) {
  FilmProblem found;
  found.kind = kind;
  found.film = film;
  found.readerText = std::move(text);
  return found;
}

// The kept audio as the container holds it: a track encoded anew counts at its new bitrate.
std::optional<FilmProblem> encodeAudio(FilmRead& film, Container container,
                                       const AudioChoices& choices) {
  KeptStreams& kept = *film.kept;
  auto encoded = encodedAudio(kept.audio, choices, container);
  if (auto* wrong = std::get_if<AudioChoiceProblem>(&encoded)) {
    FilmProblem found = problem(FilmProblem::Kind::AudioChoice, film.path);
    found.audioChoice = std::move(*wrong);
    return found;
  }
  auto& audio = std::get<EncodedAudio>(encoded);
  std::int64_t bits = 0;
  for (const media::AudioStream& stream : audio.streams)
    bits += stream.bitsPerSecond;
  kept.audio = std::move(audio.streams);
  kept.audioEncodings = std::move(audio.encodings);
  kept.audioKbps = bits / 1000 + (bits % 1000 != 0);
  return std::nullopt;
}

}  // namespace

std::optional<FilmProblem> keepStreams(FilmRead& film, const StreamMap& map,
                                       const media::Wanted& wanted,
                                       std::optional<Container> container,
                                       const AudioChoices& audioChoices) {
  const media::FilmFacts& facts = film.facts;
  if (wanted.subtitles && !facts.subtitleProblem.empty())
    return problem(FilmProblem::Kind::Subtitles, film.path, facts.subtitleProblem);
  auto kept = keptStreams(facts, map);
  if (const auto* unmatched = std::get_if<MatchesNoStream>(&kept)) {
    FilmProblem found = problem(FilmProblem::Kind::MatchesNoStream, film.path);
    found.facts = facts;
    found.unmatched = *unmatched;
    return found;
  }
  film.kept = std::get<KeptStreams>(kept);
  if (container) {
    if (auto failed = encodeAudio(film, *container, audioChoices)) return failed;
  }
  if (wanted.audio) film.figures.audioKbps = film.kept->audioKbps;
  film.figures.subtitleKbps = film.kept->subtitleKbps;
  return std::nullopt;
}

std::variant<MuxedFilm, FilmProblem> muxedFilmOf(const FilmRead& film, const FilmsGiven& given,
                                                 std::int64_t runningSeconds) {
  auto muxed = muxedFilm(film, given.frameRate, given.audioTracks, runningSeconds);
  if (const auto* none = std::get_if<NoFrameRate>(&muxed))
    return problem(FilmProblem::Kind::NoFrameRate, none->film);
  return std::get<MuxedFilm>(muxed);
}

std::variant<std::vector<PlanFilm>, FilmProblem> planFilms(const FilmsGiven& given,
                                                           const PlanValues& values,
                                                           const media::Progress& progress) {
  media::Wanted wanted{true, !values.audioKbps};
  wanted.subtitles = given.map.chooses('s');
  const std::vector<media::FilmReading> readings = media::readFilms(given.paths, wanted, progress);
  std::vector<PlanFilm> films;
  std::int64_t together = 0;
  for (std::size_t i = 0; i < readings.size(); ++i) {
    const std::string& path = given.paths[i];
    const media::FilmReading& reading = readings[i];
    if (!reading.facts) return problem(FilmProblem::Kind::Unreadable, path, reading.error);
    const media::FilmFacts& facts = *reading.facts;
    if (!facts.runningSeconds)
      return problem(FilmProblem::Kind::NoRunningTime, path, facts.durationProblem);
    if (wanted.audio && !facts.audioKbps)
      return problem(FilmProblem::Kind::NoAudio, path, facts.audioProblem);
    PlanFilm film{
        FilmRead{path, facts, {}, {}},      *facts.runningSeconds, 0, values.creditsSeconds, {},
        facts.spanMicroseconds.value_or(0), std::nullopt,          {}};
    film.read.figures.runningSeconds = facts.runningSeconds;
    if (auto failed =
            keepStreams(film.read, given.map, wanted, values.container, given.audioChoices))
      return *failed;
    if (values.container) {
      auto muxed = muxedFilmOf(film.read, given, film.runningSeconds);
      if (auto* failed = std::get_if<FilmProblem>(&muxed)) return std::move(*failed);
      film.muxed = std::get<MuxedFilm>(muxed);
    }
    // Subtitles kept ride with the audio, which is each film's own or the one given.
    film.audioKbps = values.audioKbps.value_or(film.read.figures.audioKbps.value_or(0)) +
                     film.read.figures.subtitleKbps;
    if (values.creditsSeconds > 0 && values.creditsSeconds >= film.runningSeconds) {
      FilmProblem found = problem(FilmProblem::Kind::CreditsTooLong, path);
      found.runningSeconds = film.runningSeconds;
      found.creditsSeconds = values.creditsSeconds;
      return found;
    }
    if (film.runningSeconds > kLongestPlanSeconds - together)
      return problem(FilmProblem::Kind::TooLongTogether, path);
    together += film.runningSeconds;
    films.push_back(std::move(film));
  }
  return films;
}

}  // namespace orvelane::plan
