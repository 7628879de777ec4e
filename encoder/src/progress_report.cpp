// SPDX-License-Identifier: MIT
#include "orvelane/encoder/progress_report.h"

#include <algorithm>
#include <cmath>

#include "orvelane/running_time.h"

namespace orvelane::encoder {

namespace {

constexpr auto kLinesApart = std::chrono::seconds(10);

}  // namespace

void ProgressReport::write(const std::string& text) const {
  if (write_) {
    write_(text);
    return;
  }
  std::fwrite(text.data(), 1, text.size(), stderr);
  std::fflush(stderr);
}

std::string progressLine(const std::string& what, double seconds, double secondsAfter,
                         const FfmpegProgress& progress) {
  const double done = seconds > 0 ? std::clamp(progress.outTimeUs / 1e6 / seconds, 0.0, 1.0) : 0;
  std::string line =
      "orvelane-encode: " + what + ": " + std::to_string(static_cast<int>(done * 100)) + " %";
  if (progress.speed > 0) {
    char speed[32];
    std::snprintf(speed, sizeof speed, ", %.2fx, ", progress.speed);
    const double thisPass = std::max(seconds - progress.outTimeUs / 1e6, 0.0);
    const auto left =
        static_cast<std::int64_t>(std::ceil((thisPass + secondsAfter) / progress.speed));
    line += speed + clockText(std::max<std::int64_t>(left, 0)) + " left";
  }
  return line;
}

void ProgressReport::begin(std::string what, double seconds, double secondsAfter) {
  what_ = std::move(what);
  seconds_ = seconds;
  secondsAfter_ = secondsAfter;
  lastLine_ = {};
  update({});
}

void ProgressReport::update(const FfmpegProgress& progress) {
  if (mode_ == Mode::Quiet) return;
  std::string line = progressLine(what_, seconds_, secondsAfter_, progress);
  if (mode_ == Mode::Lines) {
    const auto now = std::chrono::steady_clock::now();
    if (lastLine_ != std::chrono::steady_clock::time_point{} && now - lastLine_ < kLinesApart)
      return;
    lastLine_ = now;
    write(line + "\n");
    return;
  }
  const std::size_t width = line.size();
  line.resize(std::max(width, shown_), ' ');
  shown_ = width;
  write("\r" + line);
}

void ProgressReport::say(const std::string& line) {
  if (mode_ == Mode::Quiet) return;
  clear();
  write("orvelane-encode: " + line + "\n");
}

void ProgressReport::clear() {
  if (mode_ != Mode::Terminal || shown_ == 0) return;
  write("\r" + std::string(shown_, ' ') + "\r");
  shown_ = 0;
}

}  // namespace orvelane::encoder
