// SPDX-License-Identifier: MIT
// What the process tests share: a recording of the child's output, throwaway folders and PATH.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "orvelane/encoder/process.h"

namespace orvelane::encoder::testing {

struct RecordedOutput {
  std::vector<std::string> out, err;
  // Told each stdout line as it comes, when set.
  std::function<void(const std::string&)> onOut;

  ProcessOutput output();
};

inline const std::function<bool()> never = [] { return false; };

// A folder of its own for one test, removed with all in it afterwards.
class TemporaryFolder {
 public:
  TemporaryFolder();
  ~TemporaryFolder();
  TemporaryFolder(const TemporaryFolder&) = delete;
  TemporaryFolder& operator=(const TemporaryFolder&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// PATH set to these folders for as long as it lives (and PATHEXT to Windows' usual).
class ScopedPath {
 public:
  explicit ScopedPath(const std::vector<std::filesystem::path>& folders);
  ~ScopedPath();
  ScopedPath(const ScopedPath&) = delete;
  ScopedPath& operator=(const ScopedPath&) = delete;

 private:
  // Each variable's name and its value before, as UTF-8 (nullopt: it was not set).
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// A path as UTF-8.
std::string pathText(const std::filesystem::path& path);
std::string hex(std::string_view bytes);

// The system's words for a program that is not there, as a failure to start says them.
std::string notFoundMessage();
// How a child that noted Ctrl-C and then ended as interrupted ends.
std::string interruptedEnd();

// A program a PATH search finds by name (folder/name, or folder/name.exe on Windows).
std::filesystem::path writeProgram(const std::filesystem::path& folder, const std::string& name);
// A file a search for name must pass over: not executable on POSIX, a batch file on Windows.
void writeNonProgram(const std::filesystem::path& folder, const std::string& name);

}  // namespace orvelane::encoder::testing
