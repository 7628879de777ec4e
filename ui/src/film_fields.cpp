// SPDX-License-Identifier: MIT
#include "orvelane/ui/film_fields.h"

#include <limits>
#include <optional>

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
  std::int64_t seconds = 0;
  std::vector<TimedBitrate> audio;
  const std::string* audioProblem = nullptr;
  for (const media::FilmReading& reading : readings) {
    if (reading.cancelled) return {};
    if (auto problem = unusable(reading)) return {*problem};
    const media::FilmFacts& facts = *reading.facts;
    const std::int64_t film = *facts.runningSeconds;
    constexpr std::int64_t kMost = std::numeric_limits<std::int64_t>::max();
    seconds = film > kMost - seconds ? kMost : seconds + film;
    if (facts.audioKbps) {
      audio.push_back({*facts.audioKbps, *facts.runningSeconds});
    } else if (!audioProblem) {
      audioProblem = &facts.audioProblem;
    }
  }
  if (seconds > kLongestRunningSeconds) return {runTooLongTogether(seconds)};

  putRunningTime(form, seconds);
  if (audioProblem) return {*audioProblem + "; the running time was filled in"};
  form.audioBitrate.setText(std::to_string(timeWeightedKbps(audio)));
  return {};
}

}  // namespace orvelane::ui
