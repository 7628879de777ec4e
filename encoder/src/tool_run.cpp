// SPDX-License-Identifier: MIT
#include "tool_run.h"

#include <mutex>

#include "orvelane/encoder/interrupts.h"
#include "orvelane/encoder/process.h"

namespace orvelane::encoder {

namespace {

// Runs a tool, gathers its output lines, and turns an interruption or failure into a Stop; a
// failure quotes at most the last 12 lines.
constexpr std::size_t kLastLines = 12;

}  // namespace

ToolRun runTool(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                const std::string& what) {
  ToolRun run;
  std::mutex lines;
  const auto keep = [&](std::string_view line) {
    // Both callbacks share this function, so the lock keeps simultaneous calls from corrupting the
    // vector.
    const std::lock_guard lock(lines);
    run.lines.emplace_back(line);
  };
  const ProcessEnd end = runProcess(program, arguments, {keep, keep}, interrupted);
  // Tested before failure, so a tool that fails during an interruption counts as interrupted.
  if (end.how == ProcessEnd::How::Stopped || interrupted()) {
    run.stop = interruptedStop();
  } else if (end.how == ProcessEnd::How::Failed) {
    // Sizes are unsigned: 5 - 12 would wrap, so short output starts at 0.
    const std::size_t from = run.lines.size() > kLastLines ? run.lines.size() - kLastLines : 0;
    run.stop = Stop{what + " failed (" + end.why + "); it said, last:", 1,
                    std::vector<std::string>(run.lines.begin() + static_cast<std::ptrdiff_t>(from),
                                             run.lines.end())};
  }
  return run;
}

}  // namespace orvelane::encoder
