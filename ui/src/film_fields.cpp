// SPDX-License-Identifier: MIT
#include "orvelane/ui/film_fields.h"

#include "orvelane/running_time.h"

namespace orvelane::ui {

std::string oneFilmAtATime(std::size_t files) {
  return std::to_string(files) + " files: one film is read at a time";
}

std::string notALocalFile(const std::string& name) {
  return name + ": not a local file";
}

std::vector<std::string> putFilmIntoForm(TForm1& form, const std::string& path,
                                         const media::FilmReading& reading) {
  if (reading.cancelled) return {};
  if (!reading.facts) return {reading.error};
  const media::FilmFacts& facts = *reading.facts;
  if (!facts.runningSeconds) return {facts.durationProblem};
  const std::int64_t seconds = *facts.runningSeconds;
  if (seconds > kLongestRunningSeconds) return {runsTooLong(path)};

  const ClockTexts clock = clockTexts(seconds);
  form.mHour.setText(clock.hours);
  form.mMinute.setText(clock.minutes);
  form.mSecond.setText(clock.seconds);
  if (!facts.audioKbps) return {facts.audioProblem + "; the running time was filled in"};
  form.audioBitrate.setText(std::to_string(*facts.audioKbps));
  return {};
}

}  // namespace orvelane::ui
