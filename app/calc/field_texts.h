// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

#include "calc_options.h"
#include "container_overhead.h"
#include "orvelane/running_time.h"

namespace orvelane::calc {

// A time as the fields take it: hours, minutes and seconds texts.
using TimeTexts = ClockTexts;

// What the command line gives each field of the form; a field given nothing keeps its text.
struct FieldTexts {
  std::optional<std::string> disc;
  std::optional<std::string> audio;
  std::optional<std::string> overhead;
  std::optional<std::string> creditsBitrate;
  std::optional<TimeTexts> runningTime;
  std::optional<TimeTexts> creditsStart;
};

// What the film tells, where it was read: its running time when no --running-time was given, its
// audio when no --audio was.
struct FilmFigures {
  std::optional<std::int64_t> runningSeconds;
  std::optional<std::int64_t> audioKbps;
  std::int64_t subtitleKbps = 0;  // the subtitles kept, carried with the audio
  std::string name = "the film";  // for a message about it
};

// What the command line gives every film of a plan alike, checked as strictly.
struct PlanValues {
  std::int64_t discMegabytes = 0;
  std::optional<std::int64_t> audioKbps;  // unless each film's own
  std::int64_t overheadKbps = 2;
  std::optional<Container> container;  // the overhead is this container's, settled per disc
  std::int64_t creditsSeconds = 0;     // the last seconds of each film, at the credits bitrate
  std::int64_t creditsKbps = 0;
  std::int64_t minVideoKbps = 1;  // the least video bitrate taken
  bool integer = false;           // the bitrate is encoded rounded down
  char32_t separator = U'.';
};

// H:MM:SS, M:SS or S, the leading part of any size, the others 0 to 59.
std::optional<std::int64_t> durationSeconds(const std::string& text);

// Every value checked: nothing is cleaned, clamped or cut. The error names the option and value.
std::variant<FieldTexts, std::string> strictFieldTexts(const Options& options,
                                                       const FilmFigures& film);
std::variant<PlanValues, std::string> planValues(const Options& options);
// --container: a name it knows, with a film to count the packets of, and no --overhead.
std::variant<std::optional<Container>, std::string> containerOf(const Options& options);
// --min-video: a whole number of Kbps, 1 or more.
std::variant<std::int64_t, std::string> minVideoKbps(const Options& options);
// "<film>: the film runs 0:05:00, not longer than its credits (--credits-length 0:06:00)"
std::string creditsTooLong(const std::string& film, std::int64_t runningSeconds,
                           std::int64_t creditsSeconds);

// Each value as typed, for the form to clean as the window does.
std::variant<FieldTexts, std::string> typedFieldTexts(const Options& options,
                                                      const FilmFigures& film);

}  // namespace orvelane::calc
