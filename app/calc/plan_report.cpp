// SPDX-License-Identifier: MIT
#include "plan_report.h"

#include <algorithm>
#include <sstream>

#include "byte_report.h"
#include "orvelane/report/output_text.h"
#include "orvelane/report/picture_report.h"
#include "orvelane/report/report_parts.h"
#include "orvelane/running_time.h"

namespace orvelane::calc {

using namespace report;

using plan::PlanFilm;
using plan::PlanValues;

namespace {

void explainBody(std::ostream& out, const DiscReport& disc, const PlanValues& values) {
  const auto& [films, plan] = disc;
  if (plan.bytes) {
    for (const PlanFilm& film : films)
      explainFilm(out, film.read);
    explainBytePlan(out, films, plan, values);
    explainPixels(out, plan::filmPixels(films, plan, values.container), values.separator);
    return;
  }
  const BitrateBreakdown<Extended>& b = plan.breakdown;
  for (std::size_t i = 0; i < films.size(); ++i) {
    const PlanFilm& film = films[i];
    explainFilm(out, film.read);
    if (!film.read.figures.audioKbps)
      out << "  audio:          " << film.audioKbps << " Kbps, given\n";
    if (b.creditsCounted) {
      out << "  credits:        the last " << clockText(film.creditsSeconds) << " at "
          << plan.in.creditsKbps << " Kbps\n";
    }
    out << "  planned size:   " << plan.size.parts[i].str() << " bytes\n";
  }
  out << "Films:            " << films.size() << ", " << clockText(b.runningTime) << " together\n"
      << "Audio:            " << plan.in.audioKbps
      << " Kbps, the films' audio weighted by their running times, rounded up\n";
  explainSteps(out, {plan.in, b, plan.result, numberText(b.result, values.separator)},
               values.separator);
  explainPlannedSize(out, plan.size, countsCreditsOnce(plan.in, b), values.separator);
  out << "                  (the films' planned sizes summed)\n"
      << "The disc:         " << plan.size.discBytes.str() << " bytes, "
      << (plan.size.discBytes - plan.size.bytes).str() << " of them spare\n";
  explainPixels(out, plan::filmPixels(films, plan, values.container), values.separator);
}

void jsonBody(std::ostream& out, const DiscReport& disc, std::optional<plan::Container> container) {
  const auto& [films, plan] = disc;
  const auto pixels = plan::filmPixels(films, plan, container);
  const BitrateInputs& in = plan.in;
  const BitrateBreakdown<Extended>& b = plan.breakdown;
  out << "{\"inputs\":{"
      << "\"discSize\":" << jsonString(std::to_string(in.discMegabytes))
      << ",\"audioBitrate\":" << jsonString(std::to_string(in.audioKbps))
      << ",\"creditsBitrate\":" << jsonString(std::to_string(in.creditsKbps))
      << ",\"overhead\":" << jsonString(std::to_string(in.overheadKbps))
      << ",\"runningTime\":" << jsonString(clockText(b.runningTime))
      << ",\"creditsStart\":" << jsonString(clockText(b.creditsStart)) << "}";
  if (plan.bytes) {
    jsonBytePlan(out, films, plan);
  } else {
    out << ",\"discBytes\":" << jsonInteger(plan.size.discBytes);
    jsonSteps(out, b);
  }
  out << ",\"films\":[";
  for (std::size_t i = 0; i < films.size(); ++i) {
    const PlanFilm& film = films[i];
    out << (i > 0 ? ",{" : "{");
    jsonFilmFields(out, film.read);
    if (!film.read.figures.audioKbps)
      out << ",\"audioKbps\":" << film.audioKbps << ",\"audioFrom\":\"option\"";
    out << ",\"creditsSeconds\":" << jsonInteger(b.creditsCounted ? film.creditsSeconds : 0)
        << ",\"plannedBytes\":" << jsonInteger(plan.size.parts[i]);
    jsonPixels(out, pixels[i]);
    out << "}";
  }
  out << "]";
  jsonPlannedSize(out, plan.size);
  if (plan.container) jsonContainer(out, *plan.container);
  jsonResult(out, plan.result);
  out << "}";
}

}  // namespace

std::string explainDisc(const DiscReport& disc, const PlanValues& values) {
  std::ostringstream out;
  explainBody(out, disc, values);
  return out.str();
}

std::string jsonDisc(const DiscReport& disc, std::optional<plan::Container> container) {
  std::ostringstream out;
  jsonBody(out, disc, container);
  out << "\n";
  return out.str();
}

std::string explainDiscs(std::span<const DiscReport> discs, const PlanValues& values) {
  std::ostringstream out;
  for (std::size_t i = 0; i < discs.size(); ++i) {
    if (i > 0) out << "\n";
    std::string label =
        "Disc " + std::to_string(i + 1) + " of " + std::to_string(discs.size()) + ":";
    label.resize(std::max<std::size_t>(label.size() + 1, 18), ' ');
    out << label << discs[i].films.size() << (discs[i].films.size() == 1 ? " film, " : " films, ")
        << discs[i].plan.result.text << " Kbps\n";
    explainBody(out, discs[i], values);
  }
  return out.str();
}

std::string jsonDiscs(std::span<const DiscReport> discs, std::optional<plan::Container> container) {
  std::ostringstream out;
  out << "{\"discCount\":" << discs.size() << ",\"discs\":[";
  for (std::size_t i = 0; i < discs.size(); ++i) {
    if (i > 0) out << ",";
    jsonBody(out, discs[i], container);
  }
  out << "]}\n";
  return out.str();
}

std::string discLines(std::span<const DiscReport> discs) {
  std::string lines;
  for (std::size_t i = 0; i < discs.size(); ++i) {
    lines += std::to_string(i + 1) + "\t" + discs[i].plan.result.text;
    for (const PlanFilm& film : discs[i].films)
      lines += "\t" + oneLine(film.read.path);
    lines += "\n";
  }
  return lines;
}

}  // namespace orvelane::calc
