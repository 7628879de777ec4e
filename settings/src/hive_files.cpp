// SPDX-License-Identifier: MIT
#include "hive_files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>

namespace orvelane::settings {

namespace fs = std::filesystem;

namespace {

constexpr int kMaxLinks = 40;  // as the kernel allows in one path

bool writeAll(int fd, const std::string& content) {
  std::size_t written = 0;
  while (written < content.size()) {
    const ssize_t n = ::write(fd, content.data() + written, content.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    written += static_cast<std::size_t>(n);
  }
  return true;
}

// The temporary files of saves to this target: .Orvelane.reg.orvelane-save-XXXXXX beside it, a
// name that no file of the user's own is likely to have.
std::string temporaryPrefix(const fs::path& target) {
  return "." + target.filename().string() + ".orvelane-save-";
}

void syncFolder(const fs::path& folder) {
  if (const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); fd >= 0) {
    ::fsync(fd);
    ::close(fd);
  }
}

}  // namespace

FileRead readSettingsFile(const fs::path& file, std::size_t maxSize) {
  using Outcome = FileRead::Outcome;
  struct stat status {};
  if (::stat(file.c_str(), &status) != 0) {
    return {errno == ENOENT ? Outcome::Missing : Outcome::CannotRead, {}};
  }
  if (!S_ISREG(status.st_mode)) return {Outcome::NotAFileToRead, {}};
  // Non-blocking, should a FIFO have taken the file's place since.
  const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return {errno == ENOENT ? Outcome::Missing : Outcome::CannotRead, {}};
  FileRead read{Outcome::Read, {}};
  if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) ||
      static_cast<std::uintmax_t>(status.st_size) > maxSize) {
    read.outcome = Outcome::NotAFileToRead;
  } else {
    // One byte more than allowed tells a file that grew past the limit.
    read.content.resize(maxSize + 1);
    std::size_t total = 0;
    while (total < read.content.size()) {
      const ssize_t n = ::read(fd, read.content.data() + total, read.content.size() - total);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) read.outcome = Outcome::CannotRead;
      if (n <= 0) break;
      total += static_cast<std::size_t>(n);
    }
    read.content.resize(total);
    if (total > maxSize) read.outcome = Outcome::NotAFileToRead;
  }
  ::close(fd);
  if (read.outcome != Outcome::Read) read.content.clear();
  return read;
}

std::optional<FileIdentity> identify(const fs::path& file) {
  struct stat status {};
  if (::stat(file.c_str(), &status) != 0) return std::nullopt;
  const auto ns = [](const timespec& t) {
    return static_cast<std::uint64_t>(t.tv_sec) * 1'000'000'000u +
           static_cast<std::uint64_t>(t.tv_nsec);
  };
  return FileIdentity{
      static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino),
      static_cast<std::uint64_t>(status.st_size), ns(status.st_mtim), ns(status.st_ctim)};
}

bool makePrivateFolders(const fs::path& folder) {
  fs::path partial;
  for (const fs::path& part : folder) {
    partial /= part;
    if (::mkdir(partial.c_str(), 0700) != 0 && errno != EEXIST) return false;
  }
  struct stat status {};
  return ::stat(folder.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

bool mayWriteFolder(const fs::path& folder) {
  return ::faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) == 0;
}

bool mayWriteFile(const fs::path& file) {
  return ::faccessat(AT_FDCWD, file.c_str(), W_OK, AT_EACCESS) == 0;
}

std::optional<std::uint32_t> regularFileMode(const fs::path& file) {
  struct stat status {};
  if (::stat(file.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return std::nullopt;
  return static_cast<std::uint32_t>(status.st_mode & 07777);
}

std::optional<fs::path> linkTarget(const fs::path& file) {
  fs::path current = file;
  for (int hops = 0; hops <= kMaxLinks; ++hops) {
    std::error_code error;
    const fs::file_status status = fs::symlink_status(current, error);
    if (status.type() != fs::file_type::symlink) {
      // Missing is fine: the save creates it.
      if (error && status.type() != fs::file_type::not_found) return std::nullopt;
      return current;
    }
    const fs::path next = fs::read_symlink(current, error);
    if (error) return std::nullopt;
    current = next.is_absolute() ? next : current.parent_path() / next;
  }
  return std::nullopt;  // a loop of links
}

std::optional<fs::path> freeSetAsidePath(const fs::path& file) {
  constexpr int kMostSetAside = 10000;
  for (int n = 1; n <= kMostSetAside; ++n) {
    fs::path aside = file;
    aside += n == 1 ? std::string(".unreadable") : ".unreadable." + std::to_string(n);
    struct stat status {};
    if (::lstat(aside.c_str(), &status) != 0) {
      if (errno == ENOENT) return aside;
      return std::nullopt;
    }
  }
  return std::nullopt;
}

bool replaceFile(const fs::path& target, const std::string& content,
                 std::optional<std::uint32_t> mode) {
  const fs::path folder = target.parent_path();
  std::string temporary = (folder / (temporaryPrefix(target) + "XXXXXX")).string();
  const int fd = ::mkstemp(temporary.data());  // created 0600
  if (fd < 0) return false;
  const bool written = (!mode || ::fchmod(fd, static_cast<mode_t>(*mode)) == 0) &&
                       writeAll(fd, content) && ::fsync(fd) == 0;
  const bool closed = ::close(fd) == 0;
  if (!written || !closed || ::rename(temporary.c_str(), target.c_str()) != 0) {
    ::unlink(temporary.c_str());
    return false;
  }
  // The rename itself must reach the disc before the value counts as stored.
  syncFolder(folder);
  return true;
}

void removeStaleTemporaries(const fs::path& target) {
  const std::string prefix = temporaryPrefix(target);
  constexpr std::size_t kSuffixLength = 6;  // mkstemp's XXXXXX
  std::error_code error;
  fs::directory_iterator entries(target.parent_path(), error);
  for (; !error && entries != fs::directory_iterator(); entries.increment(error)) {
    const std::string name = entries->path().filename().string();
    if (name.size() != prefix.size() + kSuffixLength || !name.starts_with(prefix)) continue;
    // Ours beyond doubt: a plain file of this user's, with no other name.
    struct stat status {};
    if (::lstat(entries->path().c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
        status.st_uid == ::geteuid() && status.st_nlink == 1) {
      ::unlink(entries->path().c_str());
    }
  }
}

FolderLock::FolderLock(const fs::path& folder)
    : fd_(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
  if (fd_ < 0) return;
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!(held_ = ::flock(fd_, LOCK_EX | LOCK_NB) == 0)) {
    if (errno != EWOULDBLOCK && errno != EINTR) break;
    if (std::chrono::steady_clock::now() > giveUp) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

FolderLock::~FolderLock() {
  if (fd_ >= 0) ::close(fd_);
}

int FolderLock::release() {
  const int fd = fd_;
  fd_ = -1;
  return fd;
}

}  // namespace orvelane::settings
