// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "orvelane/encoder/disc_loop.h"
#include "orvelane/encoder/film_job.h"
#include "orvelane/encoder/picture_measure.h"
#include "orvelane/program/options.h"

// Each film's picture settled: its borders and fields before the plan, its size at the plan's
// bitrate after it; with the lines the summary shows of it and the commands a dry run prints.
namespace orvelane::encode {

// --scale, --crop and --deinterlace, or why not (a usage error).
std::variant<encoder::PictureOptions, std::string> pictureOptionsOf(
    const program::Options& options);

// What was settled for one film, for the summary and the dry run.
struct PictureSettled {
  std::string summary;
  std::vector<std::vector<std::string>> commands;  // the analysis's and the samples'
  double lookingSeconds = 0;                       // cropdetect's and idet's
  double samplingSeconds = 0;                      // the sizes' samples
};

// The crop and the fields of each film, in the films' order; run: none for a dry run without
// ffmpeg.
std::vector<PictureSettled> settleFields(std::vector<plan::PlanFilm>& films,
                                         const encoder::PictureOptions& options,
                                         plan::Container container,
                                         const encoder::FfmpegLines* run);

// Each of the disc's films' size at the disc's plan; films: the vector the disc's span is of.
// run: none for a dry run, which lists the sample encodes and keeps the source's size.
void settleSizes(std::vector<plan::PlanFilm>& films, const encoder::Disc& disc,
                 const encoder::PictureOptions& options, const encoder::EncodeSettings& settings,
                 const encoder::FfmpegLines* run, std::vector<PictureSettled>& settled);

}  // namespace orvelane::encode
