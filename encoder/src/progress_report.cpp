// SPDX-License-Identifier: MIT
#include "orvelane/encoder/progress_report.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "orvelane/running_time.h"

namespace orvelane::encoder {

namespace {

// Keeps the running passes by job number and turns them into one progress line, sent to write_ if
// set and otherwise to standard error. begin, update and end change running_; begin and update
// then go through show, which builds the line from all passes and prints it as mode_ asks: not at
// all, as spaced-out whole lines, or redrawn in place. shown_ holds the width now on the terminal,
// so that clear can blank it before other text.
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
  const PassProgress pass{what, seconds, 0, secondsAfter, progress};
  return progressLine(std::span(&pass, 1));
}

std::string progressLine(std::span<const PassProgress> running) {
  if (running.empty()) return "orvelane-encode";
  double seconds = 0, done = 0, speed = 0, left = 0;
  double later = running.front().laterSeconds;
  bool speedKnown = true;
  // Totals cover all passes: two of 100 s with 50 s and 0 s done, at 2x and 1x, give 25 % and 150
  // s left at 3x, so 50 s if nothing follows. laterSeconds is not summed: the smallest counts
  // once.
  for (const PassProgress& pass : running) {
    const double made = std::clamp(pass.progress.outTimeUs / 1e6, 0.0, pass.seconds);
    seconds += pass.seconds;
    done += made;
    speed += pass.progress.speed;
    // One pass without a speed drops the estimate from the line, as the summed speed would leave
    // that pass out.
    speedKnown = speedKnown && pass.progress.speed > 0;
    left += pass.seconds - made + pass.ownAfter;
    later = std::min(later, pass.laterSeconds);
  }
  std::string what = running.front().what;
  if (running.size() > 1) what += " and " + std::to_string(running.size() - 1) + " more";
  const double share = seconds > 0 ? std::clamp(done / seconds, 0.0, 1.0) : 0;
  std::string line =
      "orvelane-encode: " + what + ": " + std::to_string(static_cast<int>(share * 100)) + " %";
  if (speedKnown && speed > 0) {
    char text[32];
    std::snprintf(text, sizeof text, ", %.2fx, ", speed);
    const auto seconds = static_cast<std::int64_t>(std::ceil((left + later) / speed));
    line += text + clockText(std::max<std::int64_t>(seconds, 0)) + " left";
  }
  return line;
}

void ProgressReport::begin(std::string what, double seconds, double secondsAfter) {
  begin(0, {std::move(what), seconds, 0, secondsAfter, {}});
}

void ProgressReport::update(const FfmpegProgress& progress) {
  update(0, progress);
}

void ProgressReport::begin(std::size_t job, PassProgress pass) {
  running_[job] = std::move(pass);
  // Forgets the last print time, so a new pass shows at once instead of waiting out kLinesApart.
  lastLine_ = {};
  show();
}

void ProgressReport::update(std::size_t job, const FfmpegProgress& progress) {
  const auto pass = running_.find(job);
  if (pass == running_.end()) return;
  pass->second.progress = progress;
  show();
}

void ProgressReport::end(std::size_t job) {
  running_.erase(job);
  if (running_.empty()) clear();
}

void ProgressReport::show() {
  if (mode_ == Mode::Quiet || running_.empty()) return;
  std::vector<PassProgress> running;
  for (const auto& [job, pass] : running_)
    running.push_back(pass);
  std::string line = progressLine(running);
  if (mode_ == Mode::Lines) {
    const auto now = std::chrono::steady_clock::now();
    if (lastLine_ != std::chrono::steady_clock::time_point{} && now - lastLine_ < kLinesApart)
      return;
    lastLine_ = now;
    write(line + "\n");
    return;
  }
  const std::size_t width = line.size();
  // Spaces cover what is left of a longer earlier line: 40 characters after 46 get 6.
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
