// SPDX-License-Identifier: MIT
#include "orvelane/encoder/jobs_rule.h"

#include <algorithm>
#include <cmath>
#include <regex>

#include "orvelane/encoder/interrupts.h"
#include "orvelane/encoder/output_files.h"
#include "orvelane/encoder/process.h"

namespace orvelane::encoder {

namespace {

constexpr double kPixelsPerCore = 500'000;
constexpr std::int64_t kMemoryPerJob = std::int64_t(1) << 30;
constexpr PictureSize kUnknown{1920, 1080};

}  // namespace

int defaultJobs(int cores, std::int64_t memoryBytes,
                std::span<const std::optional<PictureSize>> films) {
  if (films.size() <= 1) return 1;
  double pixels = 0;
  for (const auto& film : films) {
    const PictureSize size = film.value_or(kUnknown);
    pixels = std::max(pixels, static_cast<double>(size.width) * size.height);
  }
  const int coresPerFilm = std::max(1, static_cast<int>(std::lround(pixels / kPixelsPerCore)));
  int jobs = std::max(1, cores / coresPerFilm);
  if (memoryBytes > 0)
    jobs = std::min<std::int64_t>(jobs, std::max<std::int64_t>(1, memoryBytes / kMemoryPerJob));
  return std::min(jobs, static_cast<int>(films.size()));
}

int threadsPerJob(int cores, int jobs) {
  if (jobs <= 1) return 0;
  return std::max(1, static_cast<int>(std::lround(1.5 * cores / jobs)));
}

std::optional<PictureSize> pictureSizeOf(const std::string& line) {
  if (line.find("Stream #") == std::string::npos || line.find(": Video: ") == std::string::npos)
    return std::nullopt;
  static const std::regex size(R"(, (\d{2,5})x(\d{2,5})[ ,\[]|, (\d{2,5})x(\d{2,5})$)");
  std::smatch match;
  if (!std::regex_search(line, match, size)) return std::nullopt;
  const int at = match[1].matched ? 1 : 3;
  return PictureSize{std::stoi(match[at]), std::stoi(match[at + 1])};
}

std::optional<PictureSize> probedPictureSize(const std::string& ffmpeg, const std::string& film) {
  std::optional<PictureSize> size;
  ProcessOutput output;
  output.stderrLine = [&size](std::string_view line) {
    if (!size) size = pictureSizeOf(std::string(line));
  };
  // Given no output, ffmpeg says what the film holds and ends with a failure, which is expected.
  runProcess(pathOf(ffmpeg), {"ffmpeg", "-nostdin", "-hide_banner", "-i", "file:" + film}, output,
             interrupted);
  return size;
}

}  // namespace orvelane::encoder
