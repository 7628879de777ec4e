// SPDX-License-Identifier: MIT
#include "film_reading.h"

#include "orvelane/plan/planned_films.h"
#include "orvelane/report/plan_messages.h"
#include "orvelane/running_time.h"

namespace orvelane::calc {

std::variant<std::optional<plan::FilmRead>, Failure> readOneFilm(const program::Options& options,
                                                                 const media::Progress& progress) {
  const bool givenRunningTime =
      options.asTyped ? options.typed.runningTime.has_value() : options.runningSeconds.has_value();
  const bool givenAudio = !options.typed.audio.empty();
  media::Wanted wanted{!givenRunningTime, !givenAudio};
  wanted.subtitles = options.map.chooses('s');
  // A running time given as it stands (not as typed, which the form cleans) also measures audio
  // that the film gives no running time for.
  if (options.runningSeconds) wanted.givenRunningSeconds = *options.runningSeconds;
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
  if (wanted.audio && !facts.audioKbps)
    return Failure{facts.audioProblem + "; give the audio bitrate with --audio"};
  if (auto problem =
          plan::keepStreams(film, options.map, wanted, options.container, options.audioChoices))
    return Failure{report::filmProblemText(*problem), report::filmProblemStatus(*problem)};
  return film;
}

}  // namespace orvelane::calc
