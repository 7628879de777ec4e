// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

#include "calc_options.h"
#include "orvelane/plan/container_overhead.h"
#include "orvelane/plan/disc_plan.h"

// The command line's values, each checked as strictly as the plan takes it: nothing is cleaned,
// clamped or cut. A problem names the option and the value.
namespace orvelane::calc {

// Thrown by the checks below, and caught where a check is asked for (checked).
struct Problem {
  std::string message;
};

template <class Check>
auto checked(Check check) -> std::variant<decltype(check()), std::string> {
  try {
    return check();
  } catch (const Problem& problem) {
    return problem.message;
  }
}

// A disc name's megabytes, in any letter case.
std::optional<std::string> presetMegabytes(const std::string& name);
// --disc: megabytes as given, or the disc name's.
std::string discText(const Options& options);
// The value, where it is a whole number of Kbps.
std::string wholeKbps(const char* option, const std::string& value);
// The --audio tracks summed, where given.
std::optional<std::int64_t> givenAudio(const Options& options);
// Where the credits are goes with their bitrate, said one way.
void checkCreditsOptions(const Options& options);
// --credits-length: more than 0.
std::int64_t creditsLength(const Options& options);
// A duration up to 23:59:59.
std::int64_t durationWithin(const char* option, const std::string& value);
// --min-video: a whole number of Kbps, 1 or more (default 1).
std::int64_t minVideo(const Options& options);
// --container: a name it knows, with a film to count the packets of, and no --overhead.
std::optional<plan::Container> container(const Options& options);

// --frame-rate: frames a second, as N, N/M or a decimal, more than 0 and at most 1000; with
// --container only.
std::optional<plan::Rational> frameRate(const Options& options);

// What several films share.
std::variant<plan::PlanValues, std::string> planValues(const Options& options);
std::variant<std::optional<plan::Container>, std::string> containerOf(const Options& options);
std::variant<std::int64_t, std::string> minVideoKbps(const Options& options);

}  // namespace orvelane::calc
