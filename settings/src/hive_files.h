// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

// The settings file's dealings with the file system. None of them throws: a failure is an
// answer, which the hive turns into the registry failure it stands for.
namespace orvelane::settings {

// What tells one state of a file from another: it is the same file, unchanged, while this is.
struct FileIdentity {
  std::uint64_t device, inode, size, modifiedNs, changedNs;
  bool operator==(const FileIdentity&) const = default;
};

struct FileRead {
  enum class Outcome { Missing, Read, NotAFileToRead, CannotRead } outcome;
  std::string content;
};

// Reads a regular file of at most maxSize bytes, once, without blocking; anything else in its
// place (a FIFO, a device, a folder, a larger file) is NotAFileToRead.
FileRead readSettingsFile(const std::filesystem::path& file, std::size_t maxSize);
std::optional<FileIdentity> identify(const std::filesystem::path& file);

// Creates each missing folder of the path as private to the user; true when the folder is there.
bool makePrivateFolders(const std::filesystem::path& folder);
bool mayWriteFolder(const std::filesystem::path& folder);
bool mayWriteFile(const std::filesystem::path& file);
// The permission bits of a regular file; nothing when there is none.
std::optional<std::uint32_t> regularFileMode(const std::filesystem::path& file);
// The file a chain of links ends at (which need not exist yet); the path itself when it is no link.
std::optional<std::filesystem::path> linkTarget(const std::filesystem::path& file);
// Orvelane.reg.unreadable, then .2, ...: the first name that is free.
std::optional<std::filesystem::path> freeSetAsidePath(const std::filesystem::path& file);

// Replaces the file's content atomically: a temporary file beside it, flushed, renamed over it,
// and the folder flushed. A new file is private to the user; otherwise the given mode is kept.
bool replaceFile(const std::filesystem::path& target, const std::string& content,
                 std::optional<std::uint32_t> mode);
// The temporary files that interrupted saves left beside the target. Only under the folder lock.
void removeStaleTemporaries(const std::filesystem::path& target);

// An exclusive lock on a folder. Another copy of the program may be saving; it holds the lock for
// well under a second. Should it never let go, the save goes ahead all the same rather than lose
// the values, and the lock is not held.
class FolderLock {
 public:
  explicit FolderLock(const std::filesystem::path& folder);
  ~FolderLock();
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

  bool held() const { return held_; }
  // Hands the open folder, and with it the lock, to the caller.
  int release();

 private:
  int fd_ = -1;
  bool held_ = false;
};

}  // namespace orvelane::settings
