// SPDX-License-Identifier: MIT
#include "orvelane/encoder/ffmpeg_run.h"

#include "orvelane/encoder/interrupts.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <sstream>

extern char** environ;

namespace orvelane::encoder {

namespace {

constexpr std::size_t kLastLines = 12;

// A pipe's two ends, closed when done with.
struct Pipe {
  int read = -1, write = -1;
  bool open() {
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) return false;
    read = ends[0];
    write = ends[1];
    return true;
  }
  ~Pipe() {
    for (const int fd : {read, write})
      if (fd >= 0) ::close(fd);
  }
};

// Takes whole lines out of what a pipe gave so far.
void takeLines(std::string& pending, const std::function<void(const std::string&)>& line) {
  std::size_t start = 0;
  for (std::size_t end; (end = pending.find('\n', start)) != std::string::npos; start = end + 1)
    line(pending.substr(start, end - start));
  pending.erase(0, start);
}

}  // namespace

std::optional<std::string> findOnPath(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::istringstream folders(path != nullptr ? path : "/usr/local/bin:/usr/bin:/bin");
  for (std::string folder; std::getline(folders, folder, ':');) {
    const std::string candidate = (folder.empty() ? "." : folder) + "/" + name;
    struct stat status {};
    if (::stat(candidate.c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
        ::access(candidate.c_str(), X_OK) == 0) {
      return candidate;
    }
  }
  return std::nullopt;
}

FfmpegRun runFfmpeg(const std::string& executable, std::vector<std::string> arguments,
                    const std::function<void(const FfmpegProgress&)>& progress) {
  FfmpegRun run;
  Pipe out, err;
  if (!out.open() || !err.open()) {
    run.outcome = FfmpegRun::Outcome::Failed;
    run.why = std::strerror(errno);
    return run;
  }
  arguments.front() = executable;
  std::vector<char*> argv;
  for (std::string& argument : arguments)
    argv.push_back(argument.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out.write, STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, err.write, STDERR_FILENO);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  // A group of its own: Ctrl-C reaches this program, which stops ffmpeg and cleans up after it.
  posix_spawnattr_setpgroup(&attributes, 0);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
  pid_t child = 0;
  const int spawned =
      posix_spawn(&child, executable.c_str(), &actions, &attributes, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  ::close(out.write);
  ::close(err.write);
  out.write = err.write = -1;
  if (spawned != 0) {
    run.outcome = FfmpegRun::Outcome::Failed;
    run.why = executable + ": " + std::strerror(spawned);
    return run;
  }

  std::deque<std::string> lines;
  std::string pendingOut, pendingErr;
  FfmpegProgress report;
  bool stopping = false;
  pollfd fds[2] = {{out.read, POLLIN, 0}, {err.read, POLLIN, 0}};
  int open = 2;
  while (open > 0) {
    if (interrupted() && !stopping) {
      ::kill(-child, SIGINT);
      stopping = true;
    }
    if (::poll(fds, 2, 200) < 0 && errno != EINTR) break;
    for (pollfd& fd : fds) {
      if (fd.fd < 0 || (fd.revents & (POLLIN | POLLHUP | POLLERR)) == 0) continue;
      char buffer[4096];
      const ssize_t got = ::read(fd.fd, buffer, sizeof buffer);
      if (got <= 0) {
        if (got < 0 && errno == EINTR) continue;
        fd.fd = -1;
        --open;
        continue;
      }
      if (&fd == &fds[1]) {
        pendingErr.append(buffer, static_cast<std::size_t>(got));
        takeLines(pendingErr, [&](const std::string& line) {
          lines.push_back(line);
          if (lines.size() > kLastLines) lines.pop_front();
        });
        continue;
      }
      if (!progress) {
        run.out.append(buffer, static_cast<std::size_t>(got));
        continue;
      }
      pendingOut.append(buffer, static_cast<std::size_t>(got));
      takeLines(pendingOut, [&](const std::string& line) {
        const auto equals = line.find('=');
        if (equals == std::string::npos) return;
        const std::string key = line.substr(0, equals);
        const std::string value = line.substr(equals + 1);
        if (key == "out_time_us" && value != "N/A") {
          report.outTimeUs = std::strtoll(value.c_str(), nullptr, 10);
        } else if (key == "speed") {
          report.speed = std::strtod(value.c_str(), nullptr);
        } else if (key == "progress") {
          progress(report);
        }
      });
    }
  }
  if (!pendingErr.empty()) lines.push_back(pendingErr);
  run.lastLines.assign(lines.begin(), lines.end());
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    if (!stopping) ::kill(-child, SIGINT), stopping = true;
  }
  if (stopping || interrupted()) {
    run.outcome = FfmpegRun::Outcome::Interrupted;
  } else if (WIFEXITED(status) && WEXITSTATUS(status) == 0) {
    run.outcome = FfmpegRun::Outcome::Done;
  } else {
    run.outcome = FfmpegRun::Outcome::Failed;
    run.why = WIFEXITED(status) ? "status " + std::to_string(WEXITSTATUS(status))
                                : std::string("signal ") + ::strsignal(WTERMSIG(status));
  }
  return run;
}

}  // namespace orvelane::encoder
