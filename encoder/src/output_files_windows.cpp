// SPDX-License-Identifier: MIT
// The files written, on Windows: each in a hidden folder of its own beside the final name, which
// ffmpeg makes the file in. A file itself cannot be the hidden one: ffmpeg opens its output to be
// made anew, and Windows refuses that on a hidden file.
#include <windows.h>

#include <cstdint>
#include <string>

#include "orvelane/encoder/output_files.h"

namespace orvelane::encoder {

namespace {

std::string errorText(DWORD code) {
  wchar_t* text = nullptr;
  const DWORD length = ::FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::wstring wide = length > 0 ? std::wstring(text, length) : L"error " + std::to_wstring(code);
  ::LocalFree(text);
  while (!wide.empty() && (wide.back() == L'\r' || wide.back() == L'\n' || wide.back() == L'.' ||
                           wide.back() == L' '))
    wide.pop_back();
  return pathText(std::filesystem::path(wide));
}

// Six letters that the folder's name has not had in this run, nor likely in another's.
std::wstring mark(std::uint64_t seed) {
  static constexpr wchar_t kLetters[] = L"abcdefghijklmnopqrstuvwxyz0123456789";
  std::wstring text;
  for (int i = 0; i < 6; ++i) {
    seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
    text += kLetters[(seed >> 33) % 36];
  }
  return text;
}

}  // namespace

std::optional<std::string> reserveTemporary(OutputFile& file) {
  static std::uint64_t counter = 0;
  const std::filesystem::path folder = file.final.parent_path();
  const std::wstring name = L"." + file.final.filename().native() + L".orvelane-";
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::uint64_t seed = (static_cast<std::uint64_t>(::GetCurrentProcessId()) << 32) ^
                               ::GetTickCount64() ^ (++counter << 48);
    const std::filesystem::path reserved = folder / (name + mark(seed));
    if (!::CreateDirectoryW(reserved.c_str(), nullptr)) {
      if (::GetLastError() == ERROR_ALREADY_EXISTS) continue;
      return pathText(folder.empty() ? std::filesystem::path(".") : folder) + ": " +
             errorText(::GetLastError());
    }
    ::SetFileAttributesW(reserved.c_str(), FILE_ATTRIBUTE_HIDDEN);
    // Names of the folder's own, that no pass log's prefix can be the start of.
    file.temporary = reserved / (L"film" + file.final.extension().native());
    file.passLog = reserved / L"pass";
    return std::nullopt;
  }
  return pathText(folder) + ": no free name for a temporary folder";
}

std::optional<std::string> moveIntoPlace(const OutputFile& file) {
  // A file that turned up under the name since it was checked is never replaced.
  if (!::MoveFileExW(file.temporary.c_str(), file.final.c_str(),
                     file.replaces ? MOVEFILE_REPLACE_EXISTING : 0)) {
    const DWORD code = ::GetLastError();
    if (code == ERROR_ALREADY_EXISTS || code == ERROR_FILE_EXISTS)
      return pathText(file.final) + " exists: give --force to replace it";
    return pathText(file.final) + ": " + errorText(code);
  }
  releaseTemporary(file);
  return std::nullopt;
}

void releaseTemporary(const OutputFile& file) {
  if (!file.temporary.empty()) ::RemoveDirectoryW(file.temporary.parent_path().c_str());
}

}  // namespace orvelane::encoder
