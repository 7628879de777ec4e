// SPDX-License-Identifier: MIT
#include "orvelane/encoder/picture_choice.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace orvelane::encoder {

namespace {

using plan::FrameSize;
using Crop = plan::PicturePlan::Crop;

std::optional<int> wholeNumber(std::string_view text) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return value;
}

// The words of text between the separator.
std::vector<std::string_view> split(std::string_view text, char separator) {
  std::vector<std::string_view> words;
  for (std::size_t from = 0;;) {
    const std::size_t at = text.find(separator, from);
    words.push_back(text.substr(from, at == std::string_view::npos ? at : at - from));
    if (at == std::string_view::npos) return words;
    from = at + 1;
  }
}

// The number after "key:" in a line, spaces skipped.
std::optional<double> numberAfter(std::string_view line, std::string_view key) {
  const std::size_t at = line.find(key);
  if (at == std::string_view::npos) return std::nullopt;
  const std::string rest(line.substr(at + key.size()));
  char* end = nullptr;
  const double value = std::strtod(rest.c_str(), &end);
  if (end == rest.c_str()) return std::nullopt;
  return value;
}

int evenDown(int value) {
  return value - (value % 2);
}

int roundedTo(double value, int step) {
  return std::max(step, static_cast<int>(std::lround(value / step)) * step);
}

}  // namespace

std::optional<FrameSize> frameSizeNamed(std::string_view text) {
  const auto words = split(text, 'x');
  if (words.size() != 2) return std::nullopt;
  const auto width = wholeNumber(words[0]);
  const auto height = wholeNumber(words[1]);
  if (!width || !height || *width < 16 || *height < 16 || *width > 16384 || *height > 16384)
    return std::nullopt;
  return FrameSize{*width, *height};
}

std::optional<Crop> cropNamed(std::string_view text) {
  const auto words = split(text, ':');
  if (words.size() != 4) return std::nullopt;
  int values[4] = {};
  for (std::size_t i = 0; i < 4; ++i) {
    const auto value = wholeNumber(words[i]);
    if (!value || *value < 0 || *value > 16384) return std::nullopt;
    values[i] = *value;
  }
  if (values[0] < 16 || values[1] < 16) return std::nullopt;
  return Crop{values[0], values[1], values[2], values[3]};
}

// Decoding the encoded samples and the reference, scaling both to the display size and comparing
// them, with each run's start and the lossless reference shared out: as measured on a 720p
// film, about one and a half passes over the samples at the source's size.
constexpr double kMeasureCost = 1.5;

double sampleBudgetSeconds(double filmSeconds, FrameSize source,
                           std::span<const FrameSize> candidates) {
  const double sourcePixels = static_cast<double>(source.width) * source.height;
  if (sourcePixels <= 0 || filmSeconds <= 0) return 0;
  double perSecond = 0;
  for (const FrameSize size : candidates)
    perSecond += 2 * static_cast<double>(size.width) * size.height / sourcePixels + kMeasureCost;
  if (perSecond <= 0) return 0;
  return 0.1 * 2 * filmSeconds / perSecond;
}

std::vector<Sample> samplesOver(double filmSeconds, double budgetSeconds, int most) {
  constexpr double kShortest = 0.5;  // a dozen frames: x264's lookahead sees a scene
  const int count = std::min(most, static_cast<int>(std::floor(budgetSeconds / kShortest)));
  if (count < 1 || filmSeconds <= 0) return {};
  const double length = std::min(budgetSeconds / count, filmSeconds / count);
  std::vector<Sample> samples;
  for (int i = 0; i < count; ++i) {
    const double share = filmSeconds / count;
    samples.push_back({share * i + (share - length) / 2, length});
  }
  return samples;
}

std::optional<Crop> cropOfLines(std::span<const std::string> lines) {
  for (auto line = lines.rbegin(); line != lines.rend(); ++line) {
    const std::size_t at = line->rfind("crop=");
    if (at == std::string::npos) continue;
    std::string_view text = std::string_view(*line).substr(at + 5);
    text = text.substr(0, text.find_first_of(" \r\n"));
    const auto words = split(text, ':');
    if (words.size() != 4) return std::nullopt;
    int values[4] = {};
    for (std::size_t i = 0; i < 4; ++i) {
      const auto value = wholeNumber(words[i]);
      if (!value) return std::nullopt;
      values[i] = *value;
    }
    return Crop{values[0], values[1], values[2], values[3]};
  }
  return std::nullopt;
}

std::optional<Crop> steadyCrop(std::span<const std::optional<Crop>> samples, FrameSize source) {
  std::optional<Crop> first;
  int left = 0, top = 0, right = 0, bottom = 0;
  for (const auto& sample : samples) {
    // A black sample (a fade) finds no picture: it says nothing of the borders.
    if (!sample || sample->width <= 0 || sample->height <= 0) continue;
    const int sampleRight = sample->x + sample->width;
    const int sampleBottom = sample->y + sample->height;
    if (!first) {
      first = sample;
      left = sample->x, top = sample->y, right = sampleRight, bottom = sampleBottom;
      continue;
    }
    constexpr int kSlack = 4;
    if (std::abs(sample->x - first->x) > kSlack || std::abs(sample->y - first->y) > kSlack ||
        std::abs(sampleRight - (first->x + first->width)) > kSlack ||
        std::abs(sampleBottom - (first->y + first->height)) > kSlack)
      return std::nullopt;
    left = std::min(left, sample->x);
    top = std::min(top, sample->y);
    right = std::max(right, sampleRight);
    bottom = std::max(bottom, sampleBottom);
  }
  if (!first) return std::nullopt;
  left = std::max(0, evenDown(left));
  top = std::max(0, evenDown(top));
  right = std::min(source.width, right + right % 2);
  bottom = std::min(source.height, bottom + bottom % 2);
  const Crop crop{right - left, bottom - top, left, top};
  if (crop.width < 16 || crop.height < 16) return std::nullopt;
  if (crop.width == source.width && crop.height == source.height) return std::nullopt;
  return crop;
}

FieldCounts fieldCountsOfLines(std::span<const std::string> lines) {
  FieldCounts counts;
  for (const std::string& line : lines) {
    if (line.find("Multi frame detection:") == std::string::npos) continue;
    const auto count = [&line](std::string_view key) {
      return static_cast<std::int64_t>(numberAfter(line, key).value_or(0));
    };
    counts.topFirst += count("TFF:");
    counts.bottomFirst += count("BFF:");
    counts.progressive += count("Progressive:");
    counts.undetermined += count("Undetermined:");
  }
  return counts;
}

bool decisivelyInterlaced(const FieldCounts& counts) {
  const std::int64_t told = counts.interlaced() + counts.progressive;
  return told >= 24 && counts.interlaced() * 100 >= told * 97;
}

std::optional<double> ssimOfLines(std::span<const std::string> lines) {
  for (auto line = lines.rbegin(); line != lines.rend(); ++line) {
    if (line->find("SSIM ") == std::string::npos) continue;
    if (const auto all = numberAfter(*line, "All:")) return *all;
  }
  return std::nullopt;
}

FrameSize displaySize(FrameSize source, const std::optional<media::Fraction>& sampleAspect) {
  if (!sampleAspect || sampleAspect->numerator <= 0 || sampleAspect->denominator <= 0 ||
      sampleAspect->numerator == sampleAspect->denominator)
    return source;
  const double width = static_cast<double>(source.width) *
                       static_cast<double>(sampleAspect->numerator) /
                       static_cast<double>(sampleAspect->denominator);
  return {roundedTo(width, 2), source.height};
}

std::vector<FrameSize> candidateSizes(plan::Container container, FrameSize source,
                                      const std::optional<media::Fraction>& sampleAspect,
                                      const plan::Rational& framesPerSecond) {
  if (source.width <= 0 || source.height <= 0) return {};
  const plan::ContainerRow& row = plan::rowOf(container);
  if (container == plan::Container::Vob) {
    const plan::PictureFormat* format = plan::pictureFor(row, framesPerSecond);
    if (!format) return {source};
    return {{format->width, format->height}, {352, format->height}};
  }
  if (container == plan::Container::M2ts || !row.pictures.empty()) return {source};
  const FrameSize display = displaySize(source, sampleAspect);
  const double aspect = static_cast<double>(display.width) / display.height;
  std::vector<FrameSize> sizes{source};
  for (const double share : {5.0 / 6, 2.0 / 3, 1.0 / 2, 1.0 / 3}) {
    const int height = roundedTo(source.height * share, 8);
    const int width = roundedTo(height * aspect, 16);
    if (height < 64 || width >= display.width) continue;
    const FrameSize size{width, height};
    if (std::ranges::find(sizes, size) == sizes.end()) sizes.push_back(size);
  }
  return sizes;
}

std::size_t bestMeasured(std::span<const MeasuredSize> sizes) {
  std::size_t best = 0;
  for (std::size_t i = 0; i < sizes.size(); ++i) {
    if (!sizes[i].ssim) continue;
    if (!sizes[best].ssim || *sizes[i].ssim > *sizes[best].ssim) best = i;
  }
  return best;
}

}  // namespace orvelane::encoder
