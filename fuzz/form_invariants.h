// SPDX-License-Identifier: MIT
#pragma once

#include <string>

#include "orvelane/form1.h"

namespace orvelane::fuzz {

// The eleven normalised fields hold digit strings and the six time fields are within their
// limits; returns what is wrong, or an empty text.
std::string normalisationFault(const TForm1& form);

// True when the message is one the program can raise.
bool isKnownMessage(const std::string& message);

}  // namespace orvelane::fuzz
