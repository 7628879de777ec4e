// SPDX-License-Identifier: MIT
#include <windows.h>

#include <string>

#include "plugin_library.h"

namespace orvelane::media::platform {

namespace {

std::string systemMessage(DWORD code) {
  wchar_t* text = nullptr;
  FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::wstring wide = text != nullptr ? text : L"";
  LocalFree(text);
  while (!wide.empty() && (wide.back() == L'\n' || wide.back() == L'\r' || wide.back() == L'.'))
    wide.pop_back();
  const auto utf8 = std::filesystem::path(wide).u8string();
  return wide.empty() ? "error " + std::to_string(code) : std::string(utf8.begin(), utf8.end());
}

}  // namespace

std::optional<std::filesystem::path> programFolder() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return std::nullopt;
    if (length < path.size()) {
      path.resize(length);
      return std::filesystem::path(path).parent_path();
    }
    path.resize(path.size() * 2);
  }
}

Library openLibrary(const std::filesystem::path& file) {
  // A full path, and the DLL's own folder first for whatever it needs: never the current one.
  if (HMODULE module = LoadLibraryExW(file.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH)) {
    return {reinterpret_cast<void*>(module), {}};
  }
  return {nullptr, systemMessage(GetLastError())};
}

void* findEntry(void* handle, const char* name) {
  return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(handle), name));
}

}  // namespace orvelane::media::platform
