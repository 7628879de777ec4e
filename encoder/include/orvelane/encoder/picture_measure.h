// SPDX-License-Identifier: MIT
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "orvelane/encoder/ffmpeg_commands.h"
#include "orvelane/encoder/picture_choice.h"
#include "orvelane/plan/planned_disc.h"

// ffmpeg's filters run over samples of a film: cropdetect and idet before the plan's picture is
// settled, and each candidate size's samples encoded at the plan's bitrate and compared with the
// source by SSIM.
namespace orvelane::encoder {

// ffmpeg run with these arguments (the first is "ffmpeg"), every line it said kept; false
// where it failed or was interrupted.
using FfmpegLines =
    std::function<bool(const std::vector<std::string>& arguments, std::vector<std::string>& lines)>;

// The ffmpeg at this path, run through the process layer.
FfmpegLines ffmpegLines(const std::string& ffmpeg);

// What the samples showed of a film's picture, and what is made of it.
struct PictureFound {
  std::vector<Sample> samples;
  std::optional<plan::PicturePlan::Crop> crop;
  FieldCounts fields;
  bool interlaced = false;
  std::vector<std::vector<std::string>> commands;  // as run, for --dry-run
  double seconds = 0;                              // what looking took, on the clock
};

// The samples cropdetect and idet read: decoding alone, a fraction of an encode, so up to a
// tenth of the film in eight stretches; the whole film where it is short.
std::vector<Sample> analysisSamples(double filmSeconds);
std::vector<std::string> analysisArguments(const std::string& film, const Sample& sample);

// The borders and the fields, found where the options ask ffmpeg to find them; run: none for a
// dry run, which only lists the commands.
PictureFound findPicture(const plan::PlanFilm& film, const PictureOptions& options,
                         const FfmpegLines* run);
// The film's picture plan from what was found and the options: the crop, and deinterlaced for
// mkv, mp4, ts and m2ts or kept interlaced, its field order given, for vob.
plan::PicturePlan picturePlanOf(const PictureFound& found, const PictureOptions& options,
                                const plan::PlanFilm& film, plan::Container container);

// The samples one after another, deinterlaced and cropped as the encode will be, kept
// losslessly: what each size is encoded from and measured against.
std::vector<std::string> referenceArguments(const EncodeJob& job, std::span<const Sample> samples,
                                            const std::string& output);
// Every size's samples encoded from the reference in one run, pass 1 or 2 as the film's are,
// each with its pass log and into its output.
std::vector<std::string> sampleArguments(std::span<const EncodeJob> jobs,
                                         const std::string& reference, const plan::Rational& kbps,
                                         int pass, std::span<const std::string> passLogs,
                                         std::span<const std::string> outputs);
// The encoded samples against the reference, both at the display size, by SSIM.
std::vector<std::string> ssimArguments(const EncodeJob& job, const std::string& reference,
                                       const std::string& encoded, plan::FrameSize display);

// The sizes measured and the one chosen.
struct SizeChoice {
  std::vector<MeasuredSize> sizes;
  std::size_t chosen = 0;
  std::vector<Sample> samples;
  std::string note;                                // why none was measured, where none was
  double seconds = 0;                              // what the sampling took, on the clock
  std::vector<std::vector<std::string>> commands;  // for --dry-run
};

// job: the film's encode with its crop and fields settled; run: none for a dry run.
SizeChoice chooseSize(const plan::PlanFilm& film, const EncodeJob& job, const plan::Rational& kbps,
                      const std::filesystem::path& folder, const FfmpegLines* run);

}  // namespace orvelane::encoder
