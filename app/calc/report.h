// SPDX-License-Identifier: MIT
#pragma once

#include <string>

#include "container_overhead.h"
#include "field_texts.h"
#include "orvelane/bitrate.h"
#include "orvelane/form1.h"
#include "orvelane/media/film_reader.h"
#include "stream_map.h"

namespace orvelane::calc {

// The video bitrate printed: the form's result, or that rounded down to a whole Kbps.
struct Result {
  Extended kbps;
  std::string text;
};

// Rounded down, so that the film still fits.
Result wholeResult(const BitrateBreakdown<Extended>& b);

// A film that was read, and what of it the calculation took.
struct FilmRead {
  std::string path;
  media::FilmFacts facts;
  FilmFigures figures;
  std::optional<KeptStreams> kept;  // the streams the figures were made of, where read
};

// One calculation the form has just made, and what it was made from.
struct Calculation {
  const TForm1& form;
  const BitrateInputs& in;
  const BitrateBreakdown<Extended>& breakdown;
  const Result& result;
  const FilmRead* film = nullptr;
  const ContainerReport* container = nullptr;  // where --container settled the overhead
};

// What the film's reader found amiss, a line each, for stderr: the plan is still made.
std::string filmWarnings(const FilmRead& film);
// The inputs the planned size is made of: with the video held to a ceiling, the container adds
// what it adds to that video.
BitrateInputs sizedInputs(const BitrateInputs& in, const ContainerReport* container);
// The line on stderr for a result held to its format's ceiling; nothing otherwise.
std::string cappedWarning(const ContainerReport& container);

// The steps of the calculation, as text or as JSON: what the film gave, each step, and the
// result printed with the planned size at it.
std::string explainText(const Calculation& calculation, char32_t separator);
// Numbers as JSON numbers where a reader's double holds them exactly.
std::string jsonText(const Calculation& calculation);

}  // namespace orvelane::calc
