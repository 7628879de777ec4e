// SPDX-License-Identifier: MIT
#include "orvelane/ui/film_fields.h"

namespace orvelane::ui {

std::string runsTooLong(const std::string& path) {
  return path + ": the film runs longer than 23:59:59, the most the calculator takes";
}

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

  form.mHour.setText(std::to_string(seconds / 3600));
  form.mMinute.setText(std::to_string(seconds / 60 % 60));
  form.mSecond.setText(std::to_string(seconds % 60));
  if (!facts.audioKbps) return {facts.audioProblem + "; the running time was filled in"};
  form.audioBitrate.setText(std::to_string(*facts.audioKbps));
  return {};
}

}  // namespace orvelane::ui
