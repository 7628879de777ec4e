// SPDX-License-Identifier: MIT
#include "film_reading.h"

#include "option_checks.h"
#include "orvelane/normalise.h"
#include "orvelane/plan/duration.h"
#include "orvelane/plan/muxed_film.h"
#include "orvelane/running_time.h"
#include "output_text.h"
#include "plan_messages.h"

namespace orvelane::calc {

namespace {

std::string noAudioFigure(const media::FilmFacts& facts) {
  return facts.audioProblem + "; give the audio bitrate with --audio";
}

// The streams of a film that the map keeps, where the film was read for them.
std::optional<Failure> keepStreams(plan::FilmRead& film, const plan::StreamMap& map,
                                   const media::Wanted& wanted) {
  const media::FilmFacts& facts = film.facts;
  if (wanted.subtitles && !facts.subtitleProblem.empty()) return Failure{facts.subtitleProblem};
  auto kept = plan::keptStreams(facts, map);
  if (const auto* unmatched = std::get_if<plan::MatchesNoStream>(&kept))
    return Failure{oneLine(matchesNoStreamText(film.path, facts, *unmatched)), 2};
  film.kept = std::get<plan::KeptStreams>(kept);
  if (wanted.audio) film.figures.audioKbps = film.kept->audioKbps;
  film.figures.subtitleKbps = film.kept->subtitleKbps;
  return std::nullopt;
}

}  // namespace

std::vector<std::int64_t> audioTracks(const Options& options) {
  std::vector<std::int64_t> tracks;
  for (const std::string& track : options.audio)
    tracks.push_back(strToInt64(track));
  return tracks;
}

std::variant<plan::StreamMap, std::string> mapOf(const Options& options) {
  const auto map = plan::streamMap(options.map);
  if (const auto* word = std::get_if<plan::NotAStreamChoice>(&map))
    return notAStreamChoiceText(*word);
  const plan::StreamMap& chosen = std::get<plan::StreamMap>(map);
  if (chosen.chooses('a') && !options.audio.empty())
    return std::string("--map a and --audio both say what the audio is: give one");
  return chosen;
}

std::variant<std::optional<plan::FilmRead>, Failure> readOneFilm(const Options& options,
                                                                 const plan::StreamMap& map,
                                                                 const media::Progress& progress) {
  media::Wanted wanted{!options.runningTime, options.audio.empty()};
  wanted.subtitles = map.chooses('s');
  // A running time given as it stands (not as typed, which the form cleans) also measures audio
  // that the film gives no running time for.
  if (options.runningTime && !options.asTyped) {
    wanted.givenRunningSeconds = plan::durationSeconds(*options.runningTime).value_or(0);
  }
  const bool wantsFrameRate = options.container.has_value();
  if (options.films.empty() ||
      (!wanted.runningTime && !wanted.audio && !wanted.subtitles && !wantsFrameRate))
    return std::nullopt;
  const std::string& path = options.films.front();
  const media::FilmReading reading = media::readFilm(path, wanted, progress);
  if (!reading.facts) return Failure{reading.error};
  plan::FilmRead film{path, *reading.facts, {}, {}};
  const media::FilmFacts& facts = film.facts;
  if (wanted.runningTime) {
    if (!facts.runningSeconds) return Failure{facts.durationProblem + "; give --running-time"};
    if (*facts.runningSeconds > kLongestRunningSeconds) return Failure{runsTooLong(path)};
    film.figures.runningSeconds = facts.runningSeconds;
  }
  if (wanted.audio && !facts.audioKbps) return Failure{noAudioFigure(facts)};
  if (auto failed = keepStreams(film, map, wanted)) return *failed;
  return film;
}

std::variant<std::vector<plan::PlanFilm>, Failure> readPlanFilms(const Options& options,
                                                                 const plan::PlanValues& values,
                                                                 const media::Progress& progress) {
  const auto map = mapOf(options);
  if (const auto* problem = std::get_if<std::string>(&map)) return Failure{*problem, 2};
  media::Wanted wanted{true, !values.audioKbps};
  wanted.subtitles = std::get<plan::StreamMap>(map).chooses('s');
  const std::vector<media::FilmReading> readings =
      media::readFilms(options.films, wanted, progress);
  std::vector<plan::PlanFilm> films;
  std::int64_t together = 0;
  for (std::size_t i = 0; i < readings.size(); ++i) {
    const std::string& path = options.films[i];
    const media::FilmReading& reading = readings[i];
    if (!reading.facts) return Failure{reading.error};
    const media::FilmFacts& facts = *reading.facts;
    if (!facts.runningSeconds) return Failure{facts.durationProblem};
    if (wanted.audio && !facts.audioKbps) return Failure{noAudioFigure(facts)};
    plan::PlanFilm film{
        plan::FilmRead{path, facts, {}, {}}, *facts.runningSeconds, 0, values.creditsSeconds, {},
        facts.spanMicroseconds.value_or(0),  std::nullopt};
    film.read.figures.runningSeconds = facts.runningSeconds;
    if (auto failed = keepStreams(film.read, std::get<plan::StreamMap>(map), wanted))
      return *failed;
    if (values.container) {
      auto muxed = muxedFilmOf(film.read, options, film.runningSeconds);
      if (const auto* failed = std::get_if<Failure>(&muxed)) return *failed;
      film.muxed = std::get<plan::MuxedFilm>(muxed);
    }
    // Subtitles kept ride with the audio, which is each film's own or the one given.
    film.audioKbps = values.audioKbps.value_or(film.read.figures.audioKbps.value_or(0)) +
                     film.read.figures.subtitleKbps;
    if (values.creditsSeconds > 0 && values.creditsSeconds >= film.runningSeconds)
      return Failure{creditsTooLong(path, film.runningSeconds, values.creditsSeconds), 2};
    if (film.runningSeconds > plan::kLongestPlanSeconds - together) {
      return Failure{"the films run longer than " + std::to_string(plan::kLongestPlanSeconds) +
                     " seconds together, the most whose arithmetic stays exact"};
    }
    together += film.runningSeconds;
    films.push_back(std::move(film));
  }
  return films;
}

std::optional<Failure> weighEncodedFiles(std::vector<plan::EncodedFile>& files,
                                         const media::Progress& progress,
                                         std::span<const std::int64_t> splitMicroseconds) {
  std::vector<std::string> paths;
  for (const plan::EncodedFile& file : files)
    paths.push_back(file.path);
  media::Wanted wanted;
  wanted.weigh = true;
  std::vector<media::FilmReading> readings;
  if (splitMicroseconds.empty()) {
    readings = media::readFilms(paths, wanted, progress);
  } else {
    for (std::size_t i = 0; i < paths.size(); ++i) {
      wanted.videoSplitMicroseconds = i < splitMicroseconds.size() ? splitMicroseconds[i] : 0;
      readings.push_back(media::readFilm(paths[i], wanted, progress));
    }
  }
  for (std::size_t i = 0; i < files.size(); ++i) {
    const media::FilmReading& reading = readings[i];
    if (!reading.facts) return Failure{reading.error};
    files[i].weight = reading.facts->weight;
    files[i].spanMicroseconds = reading.facts->spanMicroseconds.value_or(0);
    if (!files[i].weight) {
      return Failure{files[i].path + ": cannot be weighed: " +
                     (reading.facts->durationProblem.empty() ? reading.facts->audioProblem
                                                             : reading.facts->durationProblem)};
    }
  }
  return std::nullopt;
}

std::variant<plan::MuxedFilm, Failure> muxedFilmOf(const plan::FilmRead& film,
                                                   const Options& options,
                                                   std::int64_t runningSeconds) {
  auto muxed = plan::muxedFilm(film, frameRate(options), audioTracks(options), runningSeconds);
  if (const auto* none = std::get_if<plan::NoFrameRate>(&muxed))
    return Failure{noFrameRateText(*none)};
  return std::get<plan::MuxedFilm>(muxed);
}

}  // namespace orvelane::calc
