// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <string>

#include "orvelane/encoder/disc_loop.h"
#include "orvelane/encoder/ffmpeg_commands.h"

namespace orvelane::encoder {

// How every film of a run is encoded.
struct EncodeSettings {
  plan::Container container = plan::Container::Matroska;
  std::string preset = "medium";  // x264's
  // A Blu-ray's film at a rate its players do not take is made at the nearest that they do.
  bool frameRateChange = false;
  int threads = 0;  // each ffmpeg's encoder threads; 0: its own choice
};

// One film's encode, as its commands are made. For a dry run, the commands name the final file
// and a pass log beside it, as a user would run them.
EncodeJob jobFor(const plan::PlanFilm& film, const Disc& disc, const OutputFile& file,
                 const EncodeSettings& settings, bool dryRun);

}  // namespace orvelane::encoder
