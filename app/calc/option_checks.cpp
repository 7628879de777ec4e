// SPDX-License-Identifier: MIT
#include "option_checks.h"

#include <algorithm>

#include "orvelane/ascii.h"
#include "orvelane/normalise.h"
#include "orvelane/plan/duration.h"
#include "orvelane/presets.h"
#include "orvelane/running_time.h"

namespace orvelane::calc {

namespace {

std::string discNameList() {
  std::string list;
  for (const DiscPreset& preset : kDiscPresets)
    list += (list.empty() ? "" : ", ") + std::string(preset.commandName);
  return list;
}

std::string digitsLimit() {
  return "up to " + std::to_string(kMaxDigits) + " digits";
}

}  // namespace

std::optional<std::string> presetMegabytes(const std::string& name) {
  const std::string wanted = asciiLowered(name);
  for (const DiscPreset& preset : kDiscPresets)
    if (wanted == preset.commandName) return std::string(preset.megabytes);
  return std::nullopt;
}

std::string wholeKbps(const char* option, const std::string& value) {
  if (!isFormattedDigits(value)) {
    throw Problem{std::string(option) + ": '" + value + "' is not a whole number of Kbps (" +
                  digitsLimit() + ")"};
  }
  return value;
}

std::int64_t durationWithin(const char* option, const std::string& value) {
  const auto seconds = plan::durationSeconds(value);
  if (!seconds) {
    throw Problem{std::string(option) + ": '" + value +
                  "' is not a duration (H:MM:SS, M:SS or S, the minutes and seconds 0 to 59)"};
  }
  if (*seconds > kLongestRunningSeconds) {
    throw Problem{std::string(option) + ": '" + value + "' is longer than " +
                  clockText(kLongestRunningSeconds) + ", the most the calculator takes"};
  }
  return *seconds;
}

std::string discText(const Options& options) {
  if (!options.disc) throw Problem{"no disc: give --disc with megabytes or a disc name"};
  if (auto megabytes = presetMegabytes(*options.disc)) return *megabytes;
  if (isFormattedDigits(*options.disc)) return *options.disc;
  throw Problem{"--disc: '" + *options.disc + "' is not a whole number of megabytes (" +
                digitsLimit() + ") or a disc name (" + discNameList() + ")"};
}

std::optional<std::int64_t> givenAudio(const Options& options) {
  if (options.audio.empty()) return std::nullopt;
  std::int64_t audio = 0;
  for (const std::string& track : options.audio) {
    audio += strToInt64(wholeKbps("--audio", track));
    if (audio > kLargestFieldValue)
      throw Problem{"--audio: the tracks add up to more than " + std::to_string(kMaxDigits) +
                    " digits"};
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
  const auto seconds = plan::durationSeconds(*options.creditsLength);
  if (!seconds || *seconds == 0) {
    throw Problem{"--credits-length: '" + *options.creditsLength +
                  "' is not a length (H:MM:SS, M:SS or S, more than 0)"};
  }
  return *seconds;
}

std::int64_t minVideo(const Options& options) {
  if (!options.minVideo) return 1;
  const std::int64_t kbps = strToInt64(wholeKbps("--min-video", *options.minVideo));
  if (kbps == 0) throw Problem{"--min-video: '" + *options.minVideo + "' is not 1 Kbps or more"};
  return kbps;
}

std::optional<plan::Container> container(const Options& options) {
  frameRate(options);  // checked with the container it goes with
  if (!options.container) return std::nullopt;
  const auto named = plan::containerNamed(asciiLowered(*options.container));
  if (!named) {
    throw Problem{"--container: '" + *options.container + "' is not one of " +
                  plan::containerNames()};
  }
  if (options.overhead)
    throw Problem{"--container and --overhead both say what the overhead is: give one"};
  if (options.asTyped) throw Problem{"--as-typed takes --overhead: the field holds a number"};
  if (options.films.empty() && !(options.runningTime && options.frameRate)) {
    // Everything after --check is an encoded file: a film given there is taken for one.
    throw Problem{std::string("--container counts the packets of the film's streams: give the "
                              "film, or its --running-time and --frame-rate") +
                  (options.check.empty() ? "" : " (the films go before --check)")};
  }
  return named;
}

std::optional<plan::Rational> frameRate(const Options& options) {
  if (!options.frameRate) return std::nullopt;
  const std::string& text = *options.frameRate;
  const auto wrong = [&text]() {
    return Problem{"--frame-rate: '" + text +
                   "' is not a frame rate (25, 30000/1001 or 29.97; at most 1000)"};
  };
  if (!options.container)
    throw Problem{"--frame-rate counts a container's packets: give --container"};
  const auto whole = [&](std::string_view digits) {
    if (digits.empty() || digits.size() > 9 ||
        !std::ranges::all_of(digits, [](char c) { return c >= '0' && c <= '9'; }))
      throw wrong();
    return std::stoll(std::string(digits));
  };
  plan::Rational rate;
  if (const auto slash = text.find('/'); slash != std::string::npos) {
    const std::int64_t denominator = whole(std::string_view(text).substr(slash + 1));
    if (denominator == 0) throw wrong();
    rate = plan::Rational(whole(std::string_view(text).substr(0, slash)), denominator);
  } else if (const auto dot = text.find('.'); dot != std::string::npos) {
    const std::string_view fraction = std::string_view(text).substr(dot + 1);
    std::int64_t scale = 1;
    for (std::size_t i = 0; i < fraction.size(); ++i)
      scale *= 10;
    rate = plan::Rational(whole(std::string_view(text).substr(0, dot)) * scale + whole(fraction),
                          scale);
  } else {
    rate = plan::Rational(whole(text));
  }
  if (rate <= 0 || rate > 1000) throw wrong();
  return rate;
}

std::variant<plan::PlanValues, std::string> planValues(const Options& options) {
  return checked([&options] {
    if (options.runningTime)
      throw Problem{"--running-time is for one film: several films each give their own"};
    if (options.creditsStart) {
      throw Problem{
          "--credits-start is for one film: give several films their credits with "
          "--credits-length"};
    }
    if (options.asTyped) throw Problem{"--as-typed is for one film: the fields hold one"};
    checkCreditsOptions(options);
    plan::PlanValues values;
    values.discMegabytes = strToInt64(discText(options));
    values.audioKbps = givenAudio(options);
    if (options.overhead)
      values.overheadKbps = strToInt64(wholeKbps("--overhead", *options.overhead));
    values.container = container(options);
    if (options.creditsLength) {
      values.creditsSeconds = creditsLength(options);
      values.creditsKbps = strToInt64(wholeKbps("--credits-bitrate", *options.creditsBitrate));
    }
    values.minVideoKbps = minVideo(options);
    values.integer = options.integer;
    values.separator = options.decimalSeparator;
    return values;
  });
}

std::variant<std::optional<plan::Container>, std::string> containerOf(const Options& options) {
  return checked([&options] { return container(options); });
}

std::variant<std::int64_t, std::string> minVideoKbps(const Options& options) {
  return checked([&options] { return minVideo(options); });
}

}  // namespace orvelane::calc
