// SPDX-License-Identifier: MIT
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <utility>

#include "orvelane/encoder/process.h"
#include "output_lines.h"

extern char** environ;

namespace orvelane::encoder {

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kPollMilliseconds = 100;
// How long a child has to end after SIGINT (ffmpeg finishes its file) before SIGKILL.
constexpr auto kGentleStop = std::chrono::seconds(3);
// How long the pipes are still read once the child and its group are gone: a process that left
// the group may keep them open, and is not waited for.
constexpr auto kDrainAfterEnd = std::chrono::seconds(2);

class Fd {
 public:
  Fd() = default;
  explicit Fd(int fd) : fd_(fd) {}
  Fd(Fd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  Fd& operator=(Fd&& other) noexcept {
    reset(std::exchange(other.fd_, -1));
    return *this;
  }
  ~Fd() { reset(); }
  int get() const { return fd_; }
  void reset(int fd = -1) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
  }

 private:
  int fd_ = -1;
};

// A pipe whose ends are above the standard three, so that setting up the child's stdout and
// stderr cannot overwrite one with the other, and closed on exec.
bool openPipe(Fd& read, Fd& write) {
  int ends[2];
  if (::pipe2(ends, O_CLOEXEC) != 0) return false;
  read.reset(ends[0]);
  write.reset(ends[1]);
  for (Fd* end : {&read, &write}) {
    if (end->get() > STDERR_FILENO) continue;
    const int moved = ::fcntl(end->get(), F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
    if (moved < 0) return false;
    end->reset(moved);
  }
  return true;
}

std::string cannotStart(const std::filesystem::path& executable, int error) {
  return executable.string() + ": " + std::strerror(error);
}

// The signal to the child's whole group, or to the child alone if it has left it.
void signalChild(pid_t child, int signal) {
  if (::kill(-child, signal) != 0 && errno == ESRCH) ::kill(child, signal);
}

enum class ChildState { Running, Ended, ReapedElsewhere };

// Whether the child has ended, left unreaped so that its pid, and so its group's id, stays ours.
// One that some other waitpid reaped is not waited for forever, nor its id signalled again.
ChildState stateOf(pid_t child) {
  siginfo_t info{};
  if (::waitid(P_PID, static_cast<id_t>(child), &info, WEXITED | WNOHANG | WNOWAIT) != 0)
    return errno == ECHILD ? ChildState::ReapedElsewhere : ChildState::Running;
  return info.si_pid == child ? ChildState::Ended : ChildState::Running;
}

// Should a callback throw, the child and its group are ended and reaped all the same.
class ReapedChild {
 public:
  explicit ReapedChild(pid_t child) : child_(child) {}
  ~ReapedChild() {
    if (child_ == 0) return;
    ::kill(-child_, SIGKILL);
    wait();
  }
  ReapedChild(const ReapedChild&) = delete;
  ReapedChild& operator=(const ReapedChild&) = delete;
  void forget() { child_ = 0; }
  int wait() {
    const pid_t child = std::exchange(child_, 0);
    int status = 0;
    if (child == 0) return status;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return status;
  }

 private:
  pid_t child_;
};

class SpawnSettings {
 public:
  SpawnSettings(int out, int err) {
    posix_spawn_file_actions_init(&actions_);
    posix_spawn_file_actions_addopen(&actions_, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions_, out, STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions_, err, STDERR_FILENO);
    posix_spawnattr_init(&attributes_);
    // A group of its own: the terminal's Ctrl-C reaches only us, and we stop the child.
    posix_spawnattr_setpgroup(&attributes_, 0);
    // Signals as a program expects them, whatever this one blocks or ignores (a background job
    // of a script starts with SIGINT ignored).
    sigset_t none, defaults;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attributes_, &none);
    sigemptyset(&defaults);
    for (const int signal : {SIGINT, SIGTERM, SIGQUIT, SIGHUP, SIGPIPE})
      sigaddset(&defaults, signal);
    posix_spawnattr_setsigdefault(&attributes_, &defaults);
    posix_spawnattr_setflags(
        &attributes_, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  }
  ~SpawnSettings() {
    posix_spawn_file_actions_destroy(&actions_);
    posix_spawnattr_destroy(&attributes_);
  }
  SpawnSettings(const SpawnSettings&) = delete;
  SpawnSettings& operator=(const SpawnSettings&) = delete;
  const posix_spawn_file_actions_t* actions() const { return &actions_; }
  const posix_spawnattr_t* attributes() const { return &attributes_; }

 private:
  posix_spawn_file_actions_t actions_;
  posix_spawnattr_t attributes_;
};

// Reads what is there; false at the stream's end.
bool readSome(int fd, OutputLines& lines) {
  char buffer[65536];
  const ssize_t got = ::read(fd, buffer, sizeof buffer);
  if (got > 0) {
    lines.take(std::string_view(buffer, static_cast<std::size_t>(got)));
    return true;
  }
  return got < 0 && (errno == EINTR || errno == EAGAIN);
}

ProcessEnd endOf(int status) {
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return {};
  if (WIFEXITED(status))
    return {ProcessEnd::How::Failed, "status " + std::to_string(WEXITSTATUS(status))};
  return {ProcessEnd::How::Failed, std::string("signal ") + ::strsignal(WTERMSIG(status))};
}

bool isExecutableFile(const std::filesystem::path& candidate) {
  struct stat status {};
  return ::stat(candidate.c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
         ::access(candidate.c_str(), X_OK) == 0;
}

}  // namespace

ProcessEnd runProcess(const std::filesystem::path& executable,
                      const std::vector<std::string>& arguments, const ProcessOutput& output,
                      const std::function<bool()>& stopRequested) {
  Fd outRead, outWrite, errRead, errWrite;
  if (!openPipe(outRead, outWrite) || !openPipe(errRead, errWrite))
    return {ProcessEnd::How::Failed, std::string("pipe: ") + std::strerror(errno)};
  std::vector<std::string> argvStrings = arguments;
  if (argvStrings.empty()) argvStrings.push_back(executable.string());
  std::vector<char*> argv;
  for (std::string& argument : argvStrings)
    argv.push_back(argument.data());
  argv.push_back(nullptr);

  pid_t child = 0;
  {
    const SpawnSettings settings(outWrite.get(), errWrite.get());
    const int spawned = ::posix_spawn(&child, executable.c_str(), settings.actions(),
                                      settings.attributes(), argv.data(), environ);
    if (spawned != 0) return {ProcessEnd::How::Failed, cannotStart(executable, spawned)};
  }
  outWrite.reset();
  errWrite.reset();
  ReapedChild reaped(child);

  OutputLines outLines(output.stdoutLine), errLines(output.stderrLine);
  Fd* reads[2] = {&outRead, &errRead};
  OutputLines* lines[2] = {&outLines, &errLines};
  bool stopping = false, ended = false;
  std::string lost;
  Clock::time_point killAt = Clock::time_point::max(), readUntil = Clock::time_point::max();
  while (!ended || outRead.get() >= 0 || errRead.get() >= 0) {
    const auto now = Clock::now();
    if (!ended && !stopping && stopRequested && stopRequested()) {
      signalChild(child, SIGINT);
      stopping = true;
      killAt = now + kGentleStop;
    }
    if (!ended && now >= killAt) {
      signalChild(child, SIGKILL);
      killAt = Clock::time_point::max();
    }
    const ChildState state = ended ? ChildState::Ended : stateOf(child);
    if (!ended && state != ChildState::Running) {
      ended = true;
      readUntil = now + kDrainAfterEnd;
      if (state == ChildState::Ended) {
        // What it left behind in its group goes with it, and lets go of the pipes.
        ::kill(-child, SIGKILL);
      } else {
        lost = "its end was collected elsewhere";
        reaped.forget();
      }
    }
    if (now >= readUntil) break;
    pollfd fds[2] = {{outRead.get(), POLLIN, 0}, {errRead.get(), POLLIN, 0}};
    const int ready = ::poll(fds, 2, kPollMilliseconds);
    if (ready < 0 && errno == EINTR) continue;
    if (ready < 0) {
      lost = std::string("poll: ") + std::strerror(errno);
      signalChild(child, SIGKILL);
      break;
    }
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || (fds[i].revents & (POLLIN | POLLHUP | POLLERR | POLLNVAL)) == 0)
        continue;
      if (!readSome(fds[i].fd, *lines[i])) reads[i]->reset();
    }
  }
  outLines.finish();
  errLines.finish();

  const int status = reaped.wait();
  if (stopping) return {ProcessEnd::How::Stopped, {}};
  if (!lost.empty()) return {ProcessEnd::How::Failed, lost};
  return endOf(status);
}

std::optional<std::filesystem::path> findOnPath(const std::string& name,
                                                ProgramFolder programFolder) {
  if (name.empty()) return std::nullopt;
  if (name.find('/') != std::string::npos) {
    if (isExecutableFile(name)) return std::filesystem::path(name);
    return std::nullopt;
  }
  if (programFolder == ProgramFolder::SearchedFirst) {
    std::error_code error;
    // Linux names the running program here.
    const auto program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error && isExecutableFile(program.parent_path() / name))
      return program.parent_path() / name;
  }
  const char* path = std::getenv("PATH");
  std::istringstream folders(path != nullptr ? path : "/usr/local/bin:/usr/bin:/bin");
  for (std::string folder; std::getline(folders, folder, ':');) {
    // An empty entry is the current folder.
    const std::filesystem::path candidate =
        std::filesystem::path(folder.empty() ? "." : folder) / name;
    if (isExecutableFile(candidate)) return candidate;
  }
  return std::nullopt;
}

std::string nullDevice() {
  return "/dev/null";
}

}  // namespace orvelane::encoder
