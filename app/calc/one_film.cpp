// SPDX-License-Identifier: MIT
#include "one_film.h"

#include "orvelane/media/plugin_interface.h"
#include "orvelane/normalise.h"
#include "orvelane/program/plan_values.h"
#include "orvelane/report/plan_messages.h"
#include "orvelane/running_time.h"

namespace orvelane::calc {

namespace {

// What the film reader gives is what a field holds.
static_assert(kLargestFieldValue == ORVELANE_MEDIA_MOST_FIGURE);

// Thrown by the checks below, and caught where one film is taken.
struct Problem {
  std::string message;
};

std::string fieldsText(std::int64_t seconds) {
  const ClockTexts clock = clockTexts(seconds);
  return clock.hours + ":" + clock.minutes + ":" + clock.seconds;
}

std::int64_t runningSecondsOf(const program::Options& options, const plan::FilmFigures& figures) {
  if (options.runningSeconds) return *options.runningSeconds;
  // The reader has held it to the calculator's limit.
  if (figures.runningSeconds) return *figures.runningSeconds;
  throw Problem{"no running time: give --running-time or a media file"};
}

// When the credits start, and their bitrate's text; with no credits, they start at the end.
std::int64_t creditsStartOf(const program::Options& options, std::int64_t runningSeconds,
                            const std::string& film, std::string& bitrateText) {
  if (options.creditsLengthSeconds) {
    const std::int64_t length = *options.creditsLengthSeconds;
    if (length >= runningSeconds)
      throw Problem{report::creditsTooLong(film, runningSeconds, length)};
    bitrateText = options.creditsBitrate->text;
    return runningSeconds - length;
  }
  if (options.creditsStartSeconds) {
    // Credits from the start would leave no main part; at or after the end, none at all.
    const std::int64_t start = *options.creditsStartSeconds;
    if (start == 0 || start >= runningSeconds) {
      const std::string within =
          runningSeconds > 1 ? " (0:00:01 to " + clockText(runningSeconds - 1) + ")" : "";
      throw Problem{"--credits-start: '" + *options.typed.creditsStart +
                    "' is not within the film" + within};
    }
    bitrateText = options.creditsBitrate->text;
    return start;
  }
  bitrateText = "0";
  return runningSeconds;
}

OneFilm strict(const program::Options& options, const plan::FilmRead* film) {
  const plan::FilmFigures figures = film ? film->figures : plan::FilmFigures{};
  OneFilm one;
  InputTexts& inputs = one.inputs;
  plan::PlanValues& values = one.values;
  const auto disc = program::discOf(options);
  if (const auto* problem = std::get_if<std::string>(&disc)) throw Problem{*problem};
  inputs.disc = std::get<program::Figure>(disc).text;
  values.discMegabytes = std::get<program::Figure>(disc).value;
  values.discSectors = options.discSectors;
  std::int64_t audio = options.audioKbps.value_or(figures.audioKbps.value_or(0));
  if (figures.subtitleKbps > kLargestFieldValue - audio) {
    throw Problem{"the audio and the subtitles kept add up to more than " +
                  std::to_string(kMaxDigits) + " digits"};
  }
  audio += figures.subtitleKbps;
  one.film.audioKbps = audio;
  inputs.audio = std::to_string(audio);
  inputs.overhead = options.overhead ? options.overhead->text : "2";
  values.overheadKbps = options.overhead ? options.overhead->value : 2;

  const std::int64_t running = runningSecondsOf(options, figures);
  one.film.runningSeconds = running;
  inputs.runningTime = fieldsText(running);
  const std::int64_t start =
      creditsStartOf(options, running, film ? film->path : "the film", inputs.creditsBitrate);
  inputs.creditsStart = fieldsText(start);
  values.creditsKbps = strToInt64(inputs.creditsBitrate);
  values.creditsSeconds = one.film.creditsSeconds = running - start;
  if (options.creditsStartSeconds) one.film.creditsStartSeconds = start;
  // The film's own span, exactly, where the running time is the film's.
  if (film && !options.runningSeconds)
    one.film.spanMicroseconds = film->facts.spanMicroseconds.value_or(0);

  values.container = options.container;
  values.discFormat = options.discFormat;
  values.minVideoKbps = options.minVideoKbps;
  values.integer = options.integer;
  values.separator = options.decimalSeparator;
  if (film) one.film.read = *film;
  return one;
}

}  // namespace

std::variant<OneFilm, std::string> oneFilm(const program::Options& options,
                                           const plan::FilmRead* film) {
  try {
    return strict(options, film);
  } catch (const Problem& problem) {
    return problem.message;
  }
}

}  // namespace orvelane::calc
