// SPDX-License-Identifier: MIT
#include "one_film.h"

#include "option_checks.h"
#include "orvelane/media/plugin_interface.h"
#include "orvelane/normalise.h"
#include "orvelane/running_time.h"
#include "plan_messages.h"

namespace orvelane::calc {

namespace {

// What the film reader gives is what a field holds.
static_assert(kLargestFieldValue == ORVELANE_MEDIA_MOST_FIGURE);

std::string fieldsText(std::int64_t seconds) {
  const ClockTexts clock = clockTexts(seconds);
  return clock.hours + ":" + clock.minutes + ":" + clock.seconds;
}

std::int64_t runningSecondsOf(const Options& options, const plan::FilmFigures& figures) {
  if (options.runningTime) {
    const std::int64_t seconds = durationWithin("--running-time", *options.runningTime);
    if (seconds == 0)
      throw Problem{"--running-time: '" + *options.runningTime + "' is no running time"};
    return seconds;
  }
  // The reader has held it to the calculator's limit.
  if (figures.runningSeconds) return *figures.runningSeconds;
  throw Problem{"no running time: give --running-time or a media file"};
}

// When the credits start, and their bitrate's text; with no credits, they start at the end.
std::int64_t creditsStartOf(const Options& options, std::int64_t runningSeconds,
                            const std::string& film, std::string& bitrateText) {
  if (options.creditsLength) {
    const std::int64_t length = creditsLength(options);
    if (length >= runningSeconds) throw Problem{creditsTooLong(film, runningSeconds, length)};
    bitrateText = wholeKbps("--credits-bitrate", *options.creditsBitrate);
    return runningSeconds - length;
  }
  if (options.creditsStart) {
    // Credits from the start would leave no main part; at or after the end, none at all.
    const std::int64_t start = durationWithin("--credits-start", *options.creditsStart);
    if (start == 0 || start >= runningSeconds) {
      const std::string within =
          runningSeconds > 1 ? " (0:00:01 to " + clockText(runningSeconds - 1) + ")" : "";
      throw Problem{"--credits-start: '" + *options.creditsStart + "' is not within the film" +
                    within};
    }
    bitrateText = wholeKbps("--credits-bitrate", *options.creditsBitrate);
    return start;
  }
  bitrateText = "0";
  return runningSeconds;
}

OneFilm strict(const Options& options, const plan::FilmRead* film) {
  const plan::FilmFigures figures = film ? film->figures : plan::FilmFigures{};
  OneFilm one;
  InputTexts& inputs = one.inputs;
  plan::PlanValues& values = one.values;
  inputs.disc = discText(options);
  values.discMegabytes = strToInt64(inputs.disc);
  checkCreditsOptions(options);
  std::int64_t audio = givenAudio(options).value_or(figures.audioKbps.value_or(0));
  if (figures.subtitleKbps > kLargestFieldValue - audio) {
    throw Problem{"the audio and the subtitles kept add up to more than " +
                  std::to_string(kMaxDigits) + " digits"};
  }
  audio += figures.subtitleKbps;
  one.film.audioKbps = audio;
  inputs.audio = std::to_string(audio);
  inputs.overhead = options.overhead ? wholeKbps("--overhead", *options.overhead) : "2";
  values.overheadKbps = strToInt64(inputs.overhead);

  const std::int64_t running = runningSecondsOf(options, figures);
  one.film.runningSeconds = running;
  inputs.runningTime = fieldsText(running);
  const std::int64_t start =
      creditsStartOf(options, running, film ? film->path : "the film", inputs.creditsBitrate);
  inputs.creditsStart = fieldsText(start);
  values.creditsKbps = strToInt64(inputs.creditsBitrate);
  values.creditsSeconds = one.film.creditsSeconds = running - start;
  if (options.creditsStart) one.film.creditsStartSeconds = start;
  // The film's own span, exactly, where the running time is the film's.
  if (film && !options.runningTime)
    one.film.spanMicroseconds = film->facts.spanMicroseconds.value_or(0);

  values.container = container(options);
  values.minVideoKbps = minVideo(options);
  values.integer = options.integer;
  values.separator = options.decimalSeparator;
  if (film) one.film.read = *film;
  return one;
}

}  // namespace

std::variant<OneFilm, std::string> oneFilm(const Options& options, const plan::FilmRead* film) {
  return checked([&] { return strict(options, film); });
}

}  // namespace orvelane::calc
