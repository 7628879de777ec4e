// SPDX-License-Identifier: MIT
#include "orvelane/plan/result.h"

#include "orvelane/result_text.h"

namespace orvelane::plan {

Result shownResult(const Extended& kbps, char32_t separator) {
  return {kbps, resultText(binaryValue(kbps), separator)};
}

Result encodedResult(const Extended& kbps, bool integer, char32_t separator) {
  if (!integer) return shownResult(kbps, separator);
  // Every digit, where the shown form would cut a large one to 15 and an exponent.
  const Extended whole = floor(kbps);
  return {whole, Int128(whole).str()};
}

}  // namespace orvelane::plan
