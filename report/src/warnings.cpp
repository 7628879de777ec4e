// SPDX-License-Identifier: MIT
#include "orvelane/report/warnings.h"

#include "orvelane/report/output_text.h"
#include "orvelane/running_time.h"

namespace orvelane::report {

std::string filmWarnings(const plan::FilmRead& film) {
  const media::FilmFacts& facts = film.facts;
  const std::string name = oneLine(film.path);
  std::string text;
  if (facts.statedSeconds && facts.runningSeconds) {
    text += "orvelane-calc: " + name + ": the file ends before its header says: it holds " +
            clockText(*facts.runningSeconds) + " of the " + clockText(*facts.statedSeconds) +
            " stated; planned with what it holds\n";
  }
  for (const int stream : facts.unidentifiedStreams) {
    text += "orvelane-calc: " + name + ": stream " + std::to_string(stream) +
            " cannot be identified and is not counted\n";
  }
  return text;
}

std::string filmWarnings(std::span<const plan::PlanFilm> films) {
  std::string warnings;
  for (const plan::PlanFilm& film : films)
    warnings += filmWarnings(film.read);
  return warnings;
}

std::string cappedWarning(const plan::DiscPlan& plan) {
  if (!plan.bytes || !plan.bytes->limit || !plan.bytes->limit->roomKbps) return {};
  const plan::PlayerLimit& limit = *plan.bytes->limit;
  const std::string format(limit.ceiling.format);
  const std::string why =
      limit.byMultiplex
          ? ", so that with the other streams and the packets it stays within the " +
                std::to_string(limit.ceiling.multiplexKbps) + " kbit/s " + format + " players read"
          : ", the most " + format + " players read";
  return "orvelane-calc: the video is held to " + std::to_string(limit.maxrateKbps) + " Kbps" +
         why + "; the disc has room for " + plan.container->uncappedText + " Kbps\n";
}

}  // namespace orvelane::report
