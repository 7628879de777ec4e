// SPDX-License-Identifier: MIT
#include "process_test_support.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>
#endif

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "scripted_child.h"

namespace orvelane::encoder::testing {

namespace {

#ifdef _WIN32
std::wstring wide(const std::string& utf8) {
  return pathFromUtf8(utf8).native();
}

std::optional<std::string> variable(const std::string& name) {
  const std::wstring wideName = wide(name);
  const DWORD size = ::GetEnvironmentVariableW(wideName.c_str(), nullptr, 0);
  if (size == 0) return std::nullopt;
  std::wstring value(size, L'\0');
  value.resize(::GetEnvironmentVariableW(wideName.c_str(), value.data(), size));
  return pathText(value);
}

void setVariable(const std::string& name, const std::optional<std::string>& value) {
  ::SetEnvironmentVariableW(wide(name).c_str(), value ? wide(*value).c_str() : nullptr);
}

constexpr char kPathSeparator = ';';
#else
std::optional<std::string> variable(const std::string& name) {
  const char* value = std::getenv(name.c_str());
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

void setVariable(const std::string& name, const std::optional<std::string>& value) {
  if (value)
    ::setenv(name.c_str(), value->c_str(), 1);
  else
    ::unsetenv(name.c_str());
}

constexpr char kPathSeparator = ':';
#endif

}  // namespace

ProcessOutput RecordedOutput::output() {
  return {[this](std::string_view line) {
            out.emplace_back(line);
            if (onOut) onOut(out.back());
          },
          [this](std::string_view line) { err.emplace_back(line); }};
}

TemporaryFolder::TemporaryFolder() {
  static std::atomic<int> made{0};
#ifdef _WIN32
  const auto pid = ::GetCurrentProcessId();
#else
  const auto pid = ::getpid();
#endif
  path_ = std::filesystem::temp_directory_path() /
          ("orvelane-process-test-" + std::to_string(pid) + "-" + std::to_string(made++));
  std::filesystem::create_directories(path_);
}

TemporaryFolder::~TemporaryFolder() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

ScopedPath::ScopedPath(const std::vector<std::filesystem::path>& folders) {
  std::string path;
  for (const auto& folder : folders) {
    if (!path.empty()) path += kPathSeparator;
    path += pathText(folder);
  }
  for (const char* name : {"PATH", "PATHEXT"})
    saved_.emplace_back(name, variable(name));
  setVariable("PATH", path);
  setVariable("PATHEXT", ".COM;.EXE;.BAT;.CMD");
}

ScopedPath::~ScopedPath() {
  for (const auto& [name, value] : saved_)
    setVariable(name, value);
}

std::string pathText(const std::filesystem::path& path) {
  const std::u8string utf8 = path.u8string();
  return std::string(utf8.begin(), utf8.end());
}

std::string hex(std::string_view bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string text;
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    text += kDigits[byte >> 4];
    text += kDigits[byte & 15];
  }
  return text;
}

std::string notFoundMessage() {
#ifdef _WIN32
  // Wine words it otherwise than Windows: ask the system, as a failure to start does.
  wchar_t text[512];
  const DWORD length = ::FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                        nullptr, ERROR_FILE_NOT_FOUND, 0, text, 512, nullptr);
  std::wstring message(text, length);
  while (!message.empty() && (message.back() == L'\n' || message.back() == L'\r' ||
                              message.back() == L' ' || message.back() == L'.'))
    message.pop_back();
  return pathText(message);
#else
  return std::strerror(ENOENT);
#endif
}

std::string interruptedEnd() {
#ifdef _WIN32
  return "status 0xC000013A";
#else
  return "signal Interrupt";
#endif
}

std::filesystem::path writeProgram(const std::filesystem::path& folder, const std::string& name) {
#ifdef _WIN32
  const auto file = folder / pathFromUtf8(name + ".exe");
  std::ofstream(file) << "MZ";
#else
  const auto file = folder / name;
  std::ofstream(file) << "#!/bin/sh\n";
  std::filesystem::permissions(file, std::filesystem::perms::owner_all);
#endif
  return file;
}

void writeNonProgram(const std::filesystem::path& folder, const std::string& name) {
#ifdef _WIN32
  std::ofstream(folder / pathFromUtf8(name + ".bat")) << "@echo off\r\n";
#else
  std::ofstream(folder / name) << "#!/bin/sh\n";
#endif
}

}  // namespace orvelane::encoder::testing
