// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

#include "calc_options.h"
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
};

// H:MM:SS, M:SS or S, the leading part of any size, the others 0 to 59.
std::optional<std::int64_t> durationSeconds(const std::string& text);

// Every value checked: nothing is cleaned, clamped or cut. The error names the option and value.
std::variant<FieldTexts, std::string> strictFieldTexts(const Options& options,
                                                       const FilmFigures& film);
// Each value as typed, for the form to clean as the window does.
std::variant<FieldTexts, std::string> typedFieldTexts(const Options& options,
                                                      const FilmFigures& film);

}  // namespace orvelane::calc
