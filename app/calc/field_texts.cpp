// SPDX-License-Identifier: MIT
#include "field_texts.h"

#include <algorithm>
#include <vector>

#include "orvelane/ascii.h"
#include "orvelane/media/plugin_interface.h"
#include "orvelane/normalise.h"
#include "orvelane/presets.h"

namespace orvelane::calc {

namespace {

// What the film reader gives is what a field holds.
static_assert(kLargestFieldValue == ORVELANE_MEDIA_MOST_FIGURE);

bool isWholeNumber(const std::string& text) {
  return !text.empty() && text.size() <= kMaxDigits &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Disc names in any letter case.
std::optional<std::string> presetMegabytes(const std::string& name) {
  const std::string wanted = asciiLowered(name);
  for (const DiscPreset& preset : kDiscPresets)
    if (wanted == preset.commandName) return std::string(preset.megabytes);
  return std::nullopt;
}

std::string discNameList() {
  std::string list;
  for (const DiscPreset& preset : kDiscPresets)
    list += (list.empty() ? "" : ", ") + std::string(preset.commandName);
  return list;
}

std::vector<std::string> split(const std::string& text) {
  std::vector<std::string> parts{""};
  for (const char c : text) {
    if (c == ':') {
      parts.emplace_back();
    } else {
      parts.back() += c;
    }
  }
  return parts;
}

struct Problem {
  std::string message;
};

std::string wholeKbps(const char* option, const std::string& value) {
  if (!isWholeNumber(value)) {
    throw Problem{std::string(option) + ": '" + value +
                  "' is not a whole number of Kbps (up to 18 digits)"};
  }
  return value;
}

std::int64_t durationWithin(const char* option, const std::string& value) {
  const auto seconds = durationSeconds(value);
  if (!seconds) {
    throw Problem{std::string(option) + ": '" + value +
                  "' is not a duration (H:MM:SS, M:SS or S, the minutes and seconds 0 to 59)"};
  }
  if (*seconds > kLongestRunningSeconds) {
    throw Problem{std::string(option) + ": '" + value +
                  "' is longer than 23:59:59, the most the calculator takes"};
  }
  return *seconds;
}

std::string discMegabytes(const Options& options) {
  if (!options.disc) throw Problem{"no disc: give --disc with megabytes or a disc name"};
  if (auto megabytes = presetMegabytes(*options.disc)) return *megabytes;
  if (isWholeNumber(*options.disc)) return *options.disc;
  throw Problem{"--disc: '" + *options.disc +
                "' is not a whole number of megabytes (up to 18 digits) or a disc name (" +
                discNameList() + ")"};
}

std::optional<std::int64_t> givenAudio(const Options& options) {
  if (options.audio.empty()) return std::nullopt;
  std::int64_t audio = 0;
  for (const std::string& track : options.audio) {
    audio += std::stoll(wholeKbps("--audio", track));
    if (audio > kLargestFieldValue)
      throw Problem{"--audio: the tracks add up to more than 18 digits"};
  }
  return audio;
}

void checkCreditsOptions(const Options& options) {
  if (options.creditsStart && options.creditsLength)
    throw Problem{"--credits-start and --credits-length both say where the credits are: give one"};
  const bool where = options.creditsStart || options.creditsLength;
  if (where != options.creditsBitrate.has_value()) {
    throw Problem{
        "--credits-bitrate goes with --credits-start or --credits-length: give both or "
        "neither"};
  }
}

std::int64_t creditsLength(const Options& options) {
  const auto seconds = durationSeconds(*options.creditsLength);
  if (!seconds || *seconds == 0) {
    throw Problem{"--credits-length: '" + *options.creditsLength +
                  "' is not a length (H:MM:SS, M:SS or S, more than 0)"};
  }
  return *seconds;
}

FieldTexts strict(const Options& options, const FilmFigures& film) {
  FieldTexts fields;
  fields.disc = discMegabytes(options);
  checkCreditsOptions(options);
  std::int64_t audio = givenAudio(options).value_or(film.audioKbps.value_or(0));
  if (film.subtitleKbps > kLargestFieldValue - audio)
    throw Problem{"the audio and the subtitles kept add up to more than 18 digits"};
  audio += film.subtitleKbps;
  fields.audio = std::to_string(audio);
  fields.overhead = options.overhead ? wholeKbps("--overhead", *options.overhead) : "2";

  std::int64_t runningSeconds = 0;
  if (options.runningTime) {
    runningSeconds = durationWithin("--running-time", *options.runningTime);
    if (runningSeconds == 0)
      throw Problem{"--running-time: '" + *options.runningTime + "' is no running time"};
  } else if (film.runningSeconds) {
    runningSeconds = *film.runningSeconds;  // the reader has held it to the calculator's limit
  } else {
    throw Problem{"no running time: give --running-time or a media file"};
  }
  fields.runningTime = clockTexts(runningSeconds);

  if (options.creditsLength) {
    const std::int64_t length = creditsLength(options);
    if (length >= runningSeconds) throw Problem{creditsTooLong(film.name, runningSeconds, length)};
    fields.creditsStart = clockTexts(runningSeconds - length);
    fields.creditsBitrate = wholeKbps("--credits-bitrate", *options.creditsBitrate);
  } else if (options.creditsStart) {
    // Credits from the start would leave no main part; at or after the end, none at all.
    const std::int64_t start = durationWithin("--credits-start", *options.creditsStart);
    if (start == 0 || start >= runningSeconds) {
      const std::string within =
          runningSeconds > 1 ? " (0:00:01 to " + clockText(runningSeconds - 1) + ")" : "";
      throw Problem{"--credits-start: '" + *options.creditsStart + "' is not within the film" +
                    within};
    }
    fields.creditsStart = clockTexts(start);
    fields.creditsBitrate = wholeKbps("--credits-bitrate", *options.creditsBitrate);
  } else {
    // No credits segment: it starts where the film ends.
    fields.creditsStart = fields.runningTime;
    fields.creditsBitrate = "0";
  }
  return fields;
}

TimeTexts typedTime(const char* option, const std::string& value) {
  std::vector<std::string> parts = split(value);
  if (parts.size() > 3)
    throw Problem{std::string(option) + ": a time is [[H:]M:]S, not '" + value + "'"};
  while (parts.size() < 3)
    parts.insert(parts.begin(), "0");
  return {parts[0], parts[1], parts[2]};
}

FieldTexts typed(const Options& options, const FilmFigures& film) {
  if (options.creditsLength)
    throw Problem{"--as-typed takes --credits-start: the fields hold when the credits start"};
  if (!options.map.empty()) throw Problem{"--as-typed takes no --map: the fields hold no streams"};
  FieldTexts fields;
  if (options.disc) fields.disc = presetMegabytes(*options.disc).value_or(*options.disc);
  if (options.audio.size() > 1)
    throw Problem{"--as-typed takes one --audio: the field holds one text"};
  if (!options.audio.empty()) {
    fields.audio = options.audio.front();
  } else if (film.audioKbps) {
    fields.audio = std::to_string(*film.audioKbps);
  }
  fields.overhead = options.overhead;
  fields.creditsBitrate = options.creditsBitrate;
  if (options.runningTime) {
    fields.runningTime = typedTime("--running-time", *options.runningTime);
  } else if (film.runningSeconds) {
    fields.runningTime = clockTexts(*film.runningSeconds);
  }
  if (options.creditsStart)
    fields.creditsStart = typedTime("--credits-start", *options.creditsStart);
  return fields;
}

std::variant<FieldTexts, std::string> guarded(FieldTexts (*make)(const Options&,
                                                                 const FilmFigures&),
                                              const Options& options, const FilmFigures& film) {
  try {
    return make(options, film);
  } catch (const Problem& problem) {
    return problem.message;
  }
}

std::int64_t minVideo(const Options& options) {
  if (!options.minVideo) return 1;
  const std::int64_t kbps = std::stoll(wholeKbps("--min-video", *options.minVideo));
  if (kbps == 0) throw Problem{"--min-video: '" + *options.minVideo + "' is not 1 Kbps or more"};
  return kbps;
}

std::optional<Container> container(const Options& options) {
  if (!options.container) return std::nullopt;
  const auto named = containerNamed(asciiLowered(*options.container));
  if (!named) {
    throw Problem{"--container: '" + *options.container + "' is not one of " + containerNames()};
  }
  if (options.overhead)
    throw Problem{"--container and --overhead both say what the overhead is: give one"};
  if (options.asTyped) throw Problem{"--as-typed takes --overhead: the field holds a number"};
  if (options.films.empty()) {
    throw Problem{"--container counts the packets of the film's streams: give the film"};
  }
  return named;
}

PlanValues plan(const Options& options) {
  if (options.runningTime)
    throw Problem{"--running-time is for one film: several films each give their own"};
  if (options.creditsStart) {
    throw Problem{
        "--credits-start is for one film: give several films their credits with "
        "--credits-length"};
  }
  if (options.asTyped) throw Problem{"--as-typed is for one film: the fields hold one"};
  checkCreditsOptions(options);
  PlanValues plan;
  plan.discMegabytes = std::stoll(discMegabytes(options));
  plan.audioKbps = givenAudio(options);
  if (options.overhead) plan.overheadKbps = std::stoll(wholeKbps("--overhead", *options.overhead));
  plan.container = container(options);
  if (options.creditsLength) {
    plan.creditsSeconds = creditsLength(options);
    plan.creditsKbps = std::stoll(wholeKbps("--credits-bitrate", *options.creditsBitrate));
  }
  plan.minVideoKbps = minVideo(options);
  plan.integer = options.integer;
  plan.separator = options.decimalSeparator;
  return plan;
}

template <class Made>
std::variant<Made, std::string> guardedPlan(Made (*make)(const Options&), const Options& options) {
  try {
    return make(options);
  } catch (const Problem& problem) {
    return problem.message;
  }
}

}  // namespace

std::string creditsTooLong(const std::string& film, std::int64_t runningSeconds,
                           std::int64_t creditsSeconds) {
  return film + ": the film runs " + clockText(runningSeconds) +
         ", not longer than its credits (--credits-length " + clockText(creditsSeconds) + ")";
}

std::variant<PlanValues, std::string> planValues(const Options& options) {
  return guardedPlan(plan, options);
}

std::variant<std::optional<Container>, std::string> containerOf(const Options& options) {
  return guardedPlan(container, options);
}

std::variant<std::int64_t, std::string> minVideoKbps(const Options& options) {
  return guardedPlan(minVideo, options);
}

// H:MM:SS, M:SS or S, the leading part of any size, the others 0 to 59.
std::optional<std::int64_t> durationSeconds(const std::string& text) {
  const std::vector<std::string> parts = split(text);
  if (parts.size() > 3 || !isWholeNumber(parts.front())) return std::nullopt;
  std::int64_t total = std::stoll(parts.front());
  for (std::size_t i = 1; i < parts.size(); ++i) {
    if (parts[i].empty() || parts[i].size() > 2 || !isWholeNumber(parts[i])) return std::nullopt;
    const int part = std::stoi(parts[i]);
    if (part > 59) return std::nullopt;
    if (total > kLongestRunningSeconds) return total;  // already too long; no overflow below
    total = total * 60 + part;
  }
  return total;
}

std::variant<FieldTexts, std::string> strictFieldTexts(const Options& options,
                                                       const FilmFigures& film) {
  return guarded(strict, options, film);
}

std::variant<FieldTexts, std::string> typedFieldTexts(const Options& options,
                                                      const FilmFigures& film) {
  return guarded(typed, options, film);
}

}  // namespace orvelane::calc
