// SPDX-License-Identifier: MIT
#include "film_report.h"

#include <sstream>

#include "byte_report.h"
#include "orvelane/report/output_text.h"
#include "orvelane/report/picture_report.h"
#include "orvelane/report/report_parts.h"

namespace orvelane::calc {

using namespace report;

std::string explainText(const FilmCalculation& calculation, char32_t separator) {
  const auto& [inputs, in, b, result, size, film, container, inBytes, pixels] = calculation;
  std::ostringstream out;
  if (film) explainFilm(out, *film);
  if (inBytes) {
    explainBytePlan(out, inBytes->films, *inBytes->plan, *inBytes->values);
    explainPixels(out, pixels, separator);
    return out.str();
  }
  explainSteps(out, {in, b, result, numberText(b.result, separator)}, separator);
  if (b.runningTime > 0) explainPlannedSize(out, size, countsCreditsOnce(in, b), separator);
  explainPixels(out, pixels, separator);
  return out.str();
}

std::string jsonText(const FilmCalculation& calculation) {
  const auto& [inputs, in, b, result, size, film, container, inBytes, pixels] = calculation;
  std::ostringstream out;
  out << "{\"inputs\":{"
      << "\"discSize\":" << jsonString(inputs.disc)
      << ",\"audioBitrate\":" << jsonString(inputs.audio)
      << ",\"creditsBitrate\":" << jsonString(inputs.creditsBitrate)
      << ",\"overhead\":" << jsonString(inputs.overhead)
      << ",\"runningTime\":" << jsonString(inputs.runningTime)
      << ",\"creditsStart\":" << jsonString(inputs.creditsStart) << "}";
  if (inBytes) {
    jsonBytePlan(out, inBytes->films, *inBytes->plan);
  } else {
    out << ",\"discBytes\":" << jsonInteger(size.discBytes);
    jsonSteps(out, b);
  }
  if (film) {
    out << ",\"film\":{";
    jsonFilmFields(out, *film);
    if (!pixels.empty()) jsonPixels(out, pixels.front());
    out << "}";
  }
  if (b.runningTime > 0 || inBytes) jsonPlannedSize(out, size);
  if (container) jsonContainer(out, *container);
  jsonResult(out, result);
  out << "}\n";
  return out.str();
}

}  // namespace orvelane::calc
