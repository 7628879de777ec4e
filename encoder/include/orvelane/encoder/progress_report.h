// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>

#include "orvelane/encoder/ffmpeg_run.h"

// How far the encodes have come: on a terminal one line, rewritten; otherwise a line now and
// then; nothing when asked to be quiet.
namespace orvelane::encoder {

// The line: what, how far it has come, and at its speed the time left of everything to encode.
std::string progressLine(const std::string& what, double seconds, double secondsAfter,
                         const FfmpegProgress& progress);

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
  // A line of its own, between progress lines.
  void say(const std::string& line);
  void clear();

 private:
  void write(const std::string& text) const;

  Mode mode_;
  std::function<void(std::string_view)> write_;
  std::string what_;
  double seconds_ = 0;
  double secondsAfter_ = 0;
  std::size_t shown_ = 0;  // the width of the line on the terminal
  std::chrono::steady_clock::time_point lastLine_{};
};

}  // namespace orvelane::encoder
