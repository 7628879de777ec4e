// SPDX-License-Identifier: MIT
#pragma once

#include <string>

#include "orvelane/plan/encode_check.h"

// The encoded files weighed against the disc, as text or JSON.
namespace orvelane::calc {

std::string checkText(const plan::EncodeCheck& check, char32_t separator);
std::string checkJson(const plan::EncodeCheck& check);
// One line for stderr when the files run over the disc.
std::string overTheDisc(const plan::EncodeCheck& check);

}  // namespace orvelane::calc
