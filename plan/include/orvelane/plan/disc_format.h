// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "orvelane/plan/container_row.h"

// What the disc is made as: the encoded files alone, a DVD-Video or a Blu-ray that players play,
// or a data disc; all but the first come with an image of the disc.
namespace orvelane::plan {

enum class DiscFormat { Files, DvdVideo, BluRay, Data };

// --disc-format names: files, dvd-video, blu-ray, data.
std::optional<DiscFormat> discFormatNamed(std::string_view name);
std::string_view nameOf(DiscFormat format);
std::string discFormatNames();

// Whether a disc of the format holds files of the container: a DVD-Video takes only vob, a
// Blu-ray only m2ts, a data disc any but vob (its VOBs play only from a DVD-Video).
bool holdsContainer(DiscFormat format, Container container);
// The containers it holds, for a message: "mkv, mp4, ts, m2ts".
std::string containersHeld(DiscFormat format);

}  // namespace orvelane::plan
