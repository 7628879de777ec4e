// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <cstdio>
#include <functional>
#include <map>
#include <span>
#include <string>
#include <string_view>

#include "orvelane/encoder/ffmpeg_run.h"

// How far the encodes have come: on a terminal one line, rewritten; otherwise a line now and
// then; nothing when asked to be quiet.
namespace orvelane::encoder {

// One pass running: what, over so many seconds of film; the seconds its own film still has to
// encode after it, and those of the films not yet begun after it.
struct PassProgress {
  std::string what;
  double seconds = 0;
  double ownAfter = 0;
  double laterSeconds = 0;
  FfmpegProgress progress;
};

// The line: what, how far it has come, and at its speed the time left of everything to encode.
std::string progressLine(const std::string& what, double seconds, double secondsAfter,
                         const FfmpegProgress& progress);
// One line for the passes running at once: the first's name and how many more, how far they have
// come together, their speeds summed, and the time left of theirs and of the films not yet begun.
std::string progressLine(std::span<const PassProgress> running);

class ProgressReport {
 public:
  enum class Mode { Terminal, Lines, Quiet };
  // write: where the lines go; stderr's bytes where empty (a Windows console takes UTF-16).
  explicit ProgressReport(Mode mode, std::function<void(std::string_view)> write = {})
      : mode_(mode), write_(std::move(write)) {}
  ~ProgressReport() { clear(); }
  ProgressReport(const ProgressReport&) = delete;
  ProgressReport& operator=(const ProgressReport&) = delete;

  // What is being done: "film 1 of 2, first pass", over so many seconds of film, and the seconds
  // of film still to encode after it, which the time left counts at the same speed.
  void begin(std::string what, double seconds, double secondsAfter = 0);
  void update(const FfmpegProgress& progress);
  // The same for one of several passes at once, told apart by job: one line for them all.
  void begin(std::size_t job, PassProgress pass);
  void update(std::size_t job, const FfmpegProgress& progress);
  void end(std::size_t job);
  // A line of its own, between progress lines.
  void say(const std::string& line);
  void clear();

 private:
  void write(const std::string& text) const;

  Mode mode_;
  std::function<void(std::string_view)> write_;
  void show();

  std::map<std::size_t, PassProgress> running_;
  std::size_t shown_ = 0;  // the width of the line on the terminal
  std::chrono::steady_clock::time_point lastLine_{};
};

}  // namespace orvelane::encoder
