// SPDX-License-Identifier: MIT
#include "orvelane/plan/container_report.h"

namespace orvelane::plan {

// Holds a result to the container's video ceiling, if it has one, and reports the cut. The result
// is replaced in place, so its text is saved first, and the overhead is worked out again at the
// ceiling's bitrate.
ContainerReport containerReport(Result& result, Container container, std::int64_t settledKbps,
                                std::span<const MuxedFilm> films, bool largeFile,
                                char32_t separator) {
  ContainerReport report{container, settledKbps, {}, {}, settledKbps};
  const auto ceiling = ceilingOf(container);
  if (!ceiling || result.kbps <= Extended(ceiling->videoKbps)) return report;
  report.cappedAt = ceiling;
  report.uncappedText = result.text;
  report.heldOverheadKbps = overheadKbps(container, films, Rational(ceiling->videoKbps), largeFile);
  result = shownResult(Extended(ceiling->videoKbps), separator);
  return report;
}

}  // namespace orvelane::plan
