// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "orvelane/media/film_reader.h"
#include "orvelane/plan/bits_per_pixel.h"
#include "orvelane/plan/container_row.h"

// What a film's picture is made into before it is encoded, decided from what ffmpeg's filters
// measure of it: the borders that stay through the film, whether it is interlaced, and the size
// that, at the plan's bitrate, measures closest to the source. Each decision is a pure function
// of what was measured.
namespace orvelane::encoder {

struct PictureOptions {
  enum class Scale { Auto, Source, Given } scale = Scale::Auto;
  plan::FrameSize givenSize;
  enum class Crop { None, Auto, Given } crop = Crop::Auto;
  plan::PicturePlan::Crop givenCrop;
  enum class Deinterlace { Auto, On, Off } deinterlace = Deinterlace::Auto;
};

// "1280x720"; none where it is not two whole numbers of 16 to 16384 with an x between.
std::optional<plan::FrameSize> frameSizeNamed(std::string_view text);
// "1920:800:0:140"
std::optional<plan::PicturePlan::Crop> cropNamed(std::string_view text);

// A stretch of the film that is measured.
struct Sample {
  double startSeconds = 0;
  double seconds = 0;
};

// The seconds of film each candidate's samples may take so that sampling costs at most a tenth
// of the film's own encode at the source's size: both passes over the film, against both passes
// over the samples at each candidate's size and their measure (the decodes, the scaling to the
// display size and SSIM, costed as one and a half passes at the source's size).
double sampleBudgetSeconds(double filmSeconds, plan::FrameSize source,
                           std::span<const plan::FrameSize> candidates);
// Samples spread evenly over the film: as many as the budget holds of at least half a second
// each, up to most, each in the middle of its share of the film. None where not even one fits.
std::vector<Sample> samplesOver(double filmSeconds, double budgetSeconds, int most = 8);

// The rectangle cropdetect settled on, from the last "crop=W:H:X:Y" of its lines.
std::optional<plan::PicturePlan::Crop> cropOfLines(std::span<const std::string> lines);
// Borders that stay: where every sample that found a picture found the same rectangle (within
// 4 pixels each way), their union, its sides even; none where they differ, where no sample found
// one or where it is the whole frame.
std::optional<plan::PicturePlan::Crop> steadyCrop(
    std::span<const std::optional<plan::PicturePlan::Crop>> samples, plan::FrameSize source);

// idet's multi-frame counts, summed over its lines.
struct FieldCounts {
  std::int64_t topFirst = 0;
  std::int64_t bottomFirst = 0;
  std::int64_t progressive = 0;
  std::int64_t undetermined = 0;
  std::int64_t interlaced() const { return topFirst + bottomFirst; }
};
FieldCounts fieldCountsOfLines(std::span<const std::string> lines);
// Interlaced where idet is decisive: at least 24 frames told apart, and 97 in 100 of them found
// interlaced. A sharp, scrolling synthetic picture fools it in up to 94 frames of 100; a
// film's fields, combed in every moving frame, are found in all.
bool decisivelyInterlaced(const FieldCounts& counts);

// ssim's "All:" over the whole comparison.
std::optional<double> ssimOfLines(std::span<const std::string> lines);

// The sizes measured for a container. mkv, mp4, ts: the source's (after its crop), then a
// ladder below it at 5/6, 2/3, 1/2 and 1/3 of its height, each keeping the display aspect, its
// width a multiple of 16 and its height of 8. vob: DVD's full and half frames, 720 and 352 wide
// at the format's height. m2ts: the source's alone (Blu-ray's own sizes are chosen elsewhere).
std::vector<plan::FrameSize> candidateSizes(plan::Container container, plan::FrameSize source,
                                            const std::optional<media::Fraction>& sampleAspect,
                                            const plan::Rational& framesPerSecond);
// The source at its display size, where its pixels are not square: its width stretched.
plan::FrameSize displaySize(plan::FrameSize source,
                            const std::optional<media::Fraction>& sampleAspect);

// One size measured: its bits a pixel at the plan's bitrate and how close its samples came.
struct MeasuredSize {
  plan::FrameSize size;
  plan::Rational bitsPerPixel;
  std::optional<double> ssim;  // none where it was not measured
};
// The best measured; the first (the source's) where none was. Ties keep the larger size.
std::size_t bestMeasured(std::span<const MeasuredSize> sizes);

}  // namespace orvelane::encoder
