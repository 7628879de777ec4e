// SPDX-License-Identifier: MIT
#include "orvelane/program/plan_values.h"

namespace orvelane::program {

// Gives the figure that takeStrictly stored, or the message for a missing --disc, which only
// matters once a plan is asked for.
std::variant<Figure, std::string> discOf(const Options& options) {
  if (!options.discMegabytes)
    return std::string("no disc: give --disc with megabytes or a disc name");
  return *options.discMegabytes;
}

// Options that describe a single film are refused first, then a missing disc; only after that are
// the values copied over.
std::variant<plan::PlanValues, std::string> planValues(const Options& options) {
  if (options.runningSeconds)
    return std::string("--running-time is for one film: several films each give their own");
  if (options.creditsStartSeconds) {
    return std::string(
        "--credits-start is for one film: give several films their credits with "
        "--credits-length");
  }
  if (options.asTyped) return std::string("--as-typed is for one film: the fields hold one");
  const auto disc = discOf(options);
  if (const auto* problem = std::get_if<std::string>(&disc)) return *problem;
  plan::PlanValues values;
  values.discMegabytes = std::get<Figure>(disc).value;
  // Goes along with the megabytes; zero means that the disc was not named as a medium.
  values.discSectors = options.discSectors;
  values.audioKbps = options.audioKbps;
  if (options.overhead) values.overheadKbps = options.overhead->value;
  values.container = options.container;
  values.discFormat = options.discFormat;
  if (options.creditsLengthSeconds) {
    values.creditsSeconds = *options.creditsLengthSeconds;
    // Read without a test because checkCredits lets no length through without a bitrate.
    values.creditsKbps = options.creditsBitrate->value;
  }
  values.minVideoKbps = options.minVideoKbps;
  values.integer = options.integer;
  values.separator = options.decimalSeparator;
  return values;
}

// Gathers by position what concerns the films themselves, which planValues leaves out.
plan::FilmsGiven filmsGiven(const Options& options) {
  return {options.films, options.map, options.frameRate, options.audioTracks, options.audioChoices};
}

}  // namespace orvelane::program
