// SPDX-License-Identifier: MIT
#include "orvelane/messages.h"

namespace orvelane::messages {

namespace {
// Builds the error texts that the integer parsing, the list boxes and the registry code put into
// their exceptions, with quoted joining the fixed words around the name or text at fault.
std::string quoted(std::string_view before, std::string_view text, std::string_view after) {
  std::string message(before);
  // Joined by length, so a text with a zero byte inside is kept whole.
  message.append(text).append(after);
  return message;
}
}  // namespace

std::string notAValidInteger(std::string_view text) {
  return quoted("'", text, "' is not a valid integer value");
}
// The index appears as given, sign included: -1 ends the message with "(-1)".
std::string listIndexOutOfBounds(long long index) {
  return "List index out of bounds (" + std::to_string(index) + ")";
}
std::string invalidDataType(std::string_view valueName) {
  return quoted("Invalid data type for '", valueName, "'");
}
std::string failedToGetData(std::string_view valueName) {
  return quoted("Failed to get data for '", valueName, "'");
}
std::string failedToSetData(std::string_view valueName) {
  return quoted("Failed to set data for '", valueName, "'");
}

}  // namespace orvelane::messages
