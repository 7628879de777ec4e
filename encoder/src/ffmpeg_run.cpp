// SPDX-License-Identifier: MIT
#include "orvelane/encoder/ffmpeg_run.h"

#include <cstdlib>
#include <deque>

#include "orvelane/encoder/interrupts.h"
#include "orvelane/encoder/output_files.h"

namespace orvelane::encoder {

namespace {

// How much of ffmpeg's stderr is kept to be shown when it fails; older lines are dropped.
constexpr std::size_t kLastLines = 12;

// One line of "-progress": key=value, a report ending at "progress=".
void readProgress(std::string_view line, FfmpegProgress& report,
                  const std::function<void(const FfmpegProgress&)>& progress) {
  const auto equals = line.find('=');
  if (equals == std::string_view::npos) return;
  const std::string_view key = line.substr(0, equals);
  const std::string value(line.substr(equals + 1));
  // ffmpeg writes N/A while it has no time to report. strtoll would read that as 0, so the last
  // known time stays instead.
  if (key == "out_time_us" && value != "N/A") {
    report.outTimeUs = std::strtoll(value.c_str(), nullptr, 10);
  } else if (key == "speed") {
    // The value ends in an x, as in "1.5x", where strtod stops.
    report.speed = std::strtod(value.c_str(), nullptr);
  } else if (key == "progress") {
    progress(report);
  }
}

}  // namespace

FfmpegRun runFfmpeg(const std::string& executable, const std::vector<std::string>& arguments,
                    const std::function<void(const FfmpegProgress&)>& progress,
                    const std::function<bool()>& stop) {
  FfmpegRun run;
  std::deque<std::string> lines;
  FfmpegProgress report;
  ProcessOutput output;
  // Each line is counted before old ones are dropped, so the warnings cover the whole run, not
  // just its last lines.
  output.stderrLine = [&lines, &run](std::string_view line) {
    run.warnings.count(line);
    lines.emplace_back(line);
    if (lines.size() > kLastLines) lines.pop_front();
  };
  // With a progress callback, stdout is read as reports and run.out stays empty; without one,
  // stdout is collected there line by line.
  output.stdoutLine = [&](std::string_view line) {
    if (progress) {
      readProgress(line, report, progress);
    } else {
      run.out.append(line);
      run.out += '\n';
    }
  };
  const std::function<bool()> stopRequested = stop ? stop : std::function<bool()>(interrupted);
  const ProcessEnd end = runProcess(pathOf(executable), arguments, output, stopRequested);
  run.lastLines.assign(lines.begin(), lines.end());
  switch (end.how) {
    case ProcessEnd::How::Done:
      // ffmpeg can end normally after an interrupt with its file cut short, so a normal end counts
      // as done only if no interrupt came.
      run.outcome = interrupted() ? FfmpegRun::Outcome::Interrupted : FfmpegRun::Outcome::Done;
      break;
    case ProcessEnd::How::Stopped:
      run.outcome = FfmpegRun::Outcome::Interrupted;
      break;
    case ProcessEnd::How::Failed:
      // A failure during an interrupt is taken as the interrupt's doing, though its reason is
      // still recorded.
      run.outcome = interrupted() ? FfmpegRun::Outcome::Interrupted : FfmpegRun::Outcome::Failed;
      run.why = end.why;
      break;
  }
  return run;
}

}  // namespace orvelane::encoder
