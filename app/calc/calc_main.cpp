// SPDX-License-Identifier: MIT
#include "orvelane/calc/calc_main.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <exception>
#include <optional>

#include "orvelane/calc/calc_command.h"

namespace orvelane::calc {

namespace {

volatile std::sig_atomic_t interrupted = 0;

extern "C" void noteInterrupt(int) {
  interrupted = 1;
}

// Measuring a film reads all of it, gigabytes maybe: a terminal sees how far it has come.
// Ctrl-C stops the read at the next packet and takes the line away before the program ends as
// interrupted, so the shell's prompt starts on a clean line.
class ProgressLine {
 public:
  explicit ProgressLine(Streams& streams) : streams_(streams) {
    previous_ = std::signal(SIGINT, noteInterrupt);
  }
  ~ProgressLine() {
    if (shown_ >= 0) streams_.writeErr("\r" + std::string(kWidth, ' ') + "\r");
    std::signal(SIGINT, previous_ == SIG_ERR ? SIG_DFL : previous_);
    if (interrupted != 0) std::raise(SIGINT);
  }
  ProgressLine(const ProgressLine&) = delete;
  ProgressLine& operator=(const ProgressLine&) = delete;

  bool operator()(double done) {
    if (interrupted != 0) return false;
    const int percent = static_cast<int>(done * 100);
    if (percent == shown_) return true;
    shown_ = percent;
    char line[kWidth + 2];
    std::snprintf(line, sizeof line, "\rorvelane-calc: measuring the film: %3d %%", percent);
    streams_.writeErr(line);
    return true;
  }

 private:
  static constexpr std::size_t kWidth = 48;
  Streams& streams_;
  int shown_ = -1;
  void (*previous_)(int) = SIG_DFL;
};

}  // namespace

bool StdioStreams::writeOut(std::string_view text) {
  errno = 0;
  return std::fwrite(text.data(), 1, text.size(), stdout) == text.size() &&
         std::fflush(stdout) == 0;
}

void StdioStreams::writeErr(std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stderr);
  std::fflush(stderr);
}

int runAndPrint(const std::vector<std::string>& arguments, Streams& streams) {
  try {
    Outcome outcome;
    {
      std::optional<ProgressLine> progress;
      if (streams.errIsTerminal()) progress.emplace(streams);
      outcome = progress ? run(arguments, std::ref(*progress)) : run(arguments);
    }
    const bool written = streams.writeOut(outcome.out);
    if (!written) {
      streams.writeErr(std::string("orvelane-calc: cannot write the output: ") +
                       std::strerror(errno != 0 ? errno : EIO) + "\n");
    }
    streams.writeErr(outcome.err);
    return written ? outcome.status : 1;
  } catch (const std::exception& error) {
    streams.writeErr(std::string("orvelane-calc: ") + error.what() + "\n");
    return 1;
  }
}

}  // namespace orvelane::calc
