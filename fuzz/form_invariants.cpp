// SPDX-License-Identifier: MIT
#include "form_invariants.h"

#include <array>
#include <string_view>
#include <utility>

#include "orvelane/messages.h"

namespace orvelane::fuzz {

namespace {

bool isDigitString(const std::string& text) {
  if (text.empty() || text.size() > 18) return false;
  for (const char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

bool hasShape(std::string_view message, std::string_view before, std::string_view after) {
  return message.size() >= before.size() + after.size() && message.starts_with(before) &&
         message.ends_with(after);
}

}  // namespace

std::string normalisationFault(const TForm1& form) {
  const std::array<const TEdit*, 11> fields{
      &form.diskSize, &form.diskSizeBytes, &form.audioBitrate, &form.mHour,
      &form.mMinute,  &form.mSecond,       &form.overheadEdit, &form.titlesBitrate,
      &form.tHour,    &form.tMinute,       &form.tSecond};
  for (const TEdit* field : fields)
    if (!isDigitString(field->text())) return field->name() + " holds '" + field->text() + "'";

  const std::array<std::pair<const TEdit*, long long>, 6> clamps{{{&form.mHour, 23},
                                                                  {&form.mMinute, 59},
                                                                  {&form.mSecond, 59},
                                                                  {&form.tHour, 23},
                                                                  {&form.tMinute, 59},
                                                                  {&form.tSecond, 59}}};
  for (const auto& [field, limit] : clamps)
    if (std::stoll(field->text()) > limit) return field->name() + " is above its limit";
  return {};
}

bool isKnownMessage(const std::string& message) {
  namespace m = messages;
  return message == m::kDivisionByZero || message == m::kInvalidOperation ||
         message == m::kCannotOpenClipboard ||
         hasShape(message, "'", "' is not a valid integer value") ||
         hasShape(message, "List index out of bounds (", ")") ||
         hasShape(message, "Invalid data type for '", "'") ||
         hasShape(message, "Failed to get data for '", "'") ||
         hasShape(message, "Failed to set data for '", "'");
}

}  // namespace orvelane::fuzz
