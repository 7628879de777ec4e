// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "orvelane/media/film_reader.h"
#include "orvelane/plan/encode_check.h"

namespace orvelane::plan {

// An encoded file the film reader could not weigh: it could not be read (the reader says why),
// or it gives no packets to weigh (its problem).
struct FileNotWeighed {
  std::string path;
  std::string readerError;  // where it could not be read
  std::string problem;      // where it was read and gives nothing to weigh
};

// Each encoded file weighed by the film reader: its video, its other streams and its span; where
// split times are given, each file's video from its own on as well.
std::optional<FileNotWeighed> weighEncodedFiles(
    std::vector<EncodedFile>& files, const media::Progress& progress,
    std::span<const std::int64_t> splitMicroseconds = {});

}  // namespace orvelane::plan
