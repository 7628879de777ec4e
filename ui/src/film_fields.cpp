// SPDX-License-Identifier: MIT
#include "orvelane/ui/film_fields.h"

#include <optional>

#include "orvelane/plan/films_together.h"
#include "orvelane/running_time.h"

namespace orvelane::ui {

std::string notALocalFile(const std::string& name) {
  return name + ": not a local file";
}

namespace {

// Why a reading cannot be used, or nothing.
std::optional<std::string> unusable(const media::FilmReading& reading) {
  if (!reading.facts) return reading.error;
  if (!reading.facts->runningSeconds) return reading.facts->durationProblem;
  return std::nullopt;
}

void putRunningTime(TForm1& form, std::int64_t seconds) {
  const ClockTexts clock = clockTexts(seconds);
  form.mHour.setText(clock.hours);
  form.mMinute.setText(clock.minutes);
  form.mSecond.setText(clock.seconds);
}

}  // namespace

std::vector<std::string> putFilmIntoForm(TForm1& form, const std::string& path,
                                         const media::FilmReading& reading) {
  if (reading.cancelled) return {};
  if (auto problem = unusable(reading)) return {*problem};
  const media::FilmFacts& facts = *reading.facts;
  const std::int64_t seconds = *facts.runningSeconds;
  if (seconds > kLongestRunningSeconds) return {runsTooLong(path)};

  putRunningTime(form, seconds);
  if (!facts.audioKbps) return {facts.audioProblem + "; the running time was filled in"};
  form.audioBitrate.setText(std::to_string(*facts.audioKbps));
  return {};
}

std::vector<std::string> putFilmsIntoForm(TForm1& form, const std::vector<std::string>& paths,
                                          const std::vector<media::FilmReading>& readings) {
  if (paths.size() == 1) return putFilmIntoForm(form, paths.front(), readings.front());
  std::vector<plan::TimedBitrate> films;
  const std::string* audioProblem = nullptr;
  for (const media::FilmReading& reading : readings) {
    if (reading.cancelled) return {};
    if (auto problem = unusable(reading)) return {*problem};
    const media::FilmFacts& facts = *reading.facts;
    films.push_back({facts.audioKbps.value_or(0), *facts.runningSeconds});
    if (!facts.audioKbps && !audioProblem) audioProblem = &facts.audioProblem;
  }
  const plan::FilmsTogether together = plan::filmsTogether(films);
  if (together.runningSeconds > kLongestRunningSeconds)
    return {runTooLongTogether(together.runningSeconds)};

  putRunningTime(form, together.runningSeconds);
  if (audioProblem) return {*audioProblem + "; the running time was filled in"};
  form.audioBitrate.setText(std::to_string(together.audioKbps));
  return {};
}

}  // namespace orvelane::ui
