// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "orvelane/encoder/ffmpeg_warnings.h"
#include "orvelane/encoder/process.h"

// ffmpeg run as a child: its progress read as it comes, the last lines it said kept for a
// failure, and stopped when the user interrupts.
namespace orvelane::encoder {

struct FfmpegProgress {
  std::int64_t outTimeUs = 0;
  double speed = 0;  // times real time; 0 where not yet known
};

struct FfmpegRun {
  enum class Outcome { Done, Failed, Interrupted } outcome = Outcome::Done;
  std::string why;                     // where it failed: its status or signal
  std::vector<std::string> lastLines;  // of what it said on stderr
  std::string out;                     // its stdout, where no progress was asked for
  FfmpegWarnings warnings;             // every line it said on stderr, by kind
};

// arguments[0] is the program's name. progress: called with each report ffmpeg writes to its
// stdout ("-progress pipe:1"); without it, stdout is kept. stop: when ffmpeg is stopped, the
// user's interrupt where none is given.
FfmpegRun runFfmpeg(const std::string& executable, const std::vector<std::string>& arguments,
                    const std::function<void(const FfmpegProgress&)>& progress = {},
                    const std::function<bool()>& stop = {});

}  // namespace orvelane::encoder
