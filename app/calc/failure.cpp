// SPDX-License-Identifier: MIT
#include "failure.h"

#include "orvelane/report/output_text.h"

namespace orvelane::calc {

using report::jsonString;
using report::oneLine;

Outcome said(bool json, const std::string& message, int status) {
  const std::string out = json ? "{\"error\": " + jsonString(message) + "}\n" : std::string();
  std::string err = "orvelane-calc: " + oneLine(message) + "\n";
  if (status == 2) err += "Try 'orvelane-calc --help'.\n";
  return {out, err, status};
}

Outcome said(bool json, const Failure& failure) {
  return said(json, failure.message, failure.status);
}

}  // namespace orvelane::calc
