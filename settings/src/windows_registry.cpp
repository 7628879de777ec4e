// SPDX-License-Identifier: MIT
#include "orvelane/settings/windows_registry.h"

#include <windows.h>

#include <string>

namespace orvelane::settings {

namespace {

// Carries registry calls over to the Win32 API and turns its status codes into optionals and
// flags. A RegKey is an HKEY in another type, so a key from openKey or createKey stays open until
// it is given to closeKey. Names and paths are copied into std::string first, because a
// string_view need not end in the zero that the API expects.
HKEY rootHandle(RootKey root) {
  switch (root) {
    case RootKey::CurrentUser:
      return HKEY_CURRENT_USER;
  }
  return nullptr;
}

HKEY handle(RegKey key) {
  return reinterpret_cast<HKEY>(key);
}

}  // namespace

std::optional<RegKey> WindowsRegistry::openKey(RootKey root, std::string_view path,
                                               std::uint32_t accessMask) {
  HKEY key = nullptr;
  if (RegOpenKeyExA(rootHandle(root), std::string(path).c_str(), 0, accessMask, &key) !=
      ERROR_SUCCESS)
    return std::nullopt;
  return reinterpret_cast<RegKey>(key);
}

// A key that exists already is opened rather than refused; disposition would tell the two apart
// but is not passed on.
std::optional<RegKey> WindowsRegistry::createKey(RootKey root, std::string_view path) {
  HKEY key = nullptr;
  DWORD disposition = 0;
  if (RegCreateKeyExA(rootHandle(root), std::string(path).c_str(), 0, nullptr,
                      REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &key,
                      &disposition) != ERROR_SUCCESS)
    return std::nullopt;
  return reinterpret_cast<RegKey>(key);
}

// Without a buffer the data pointer is null and the call reports just type and size. With a buffer
// too small the result is not ok, yet size holds the bytes needed.
RegQuery WindowsRegistry::queryValue(RegKey key, std::string_view name,
                                     std::optional<std::span<std::uint8_t>> buffer) {
  DWORD type = REG_NONE;
  DWORD size = buffer ? static_cast<DWORD>(buffer->size()) : 0;
  const LONG status = RegQueryValueExA(handle(key), std::string(name).c_str(), nullptr, &type,
                                       buffer ? buffer->data() : nullptr, &size);
  return {status == ERROR_SUCCESS, static_cast<RegType>(type), static_cast<std::uint32_t>(size)};
}

// The size is passed as given, so string data must already include its terminating zero.
bool WindowsRegistry::setValue(RegKey key, std::string_view name, RegType type,
                               std::span<const std::uint8_t> data) {
  return RegSetValueExA(handle(key), std::string(name).c_str(), 0, static_cast<DWORD>(type),
                        data.data(), static_cast<DWORD>(data.size())) == ERROR_SUCCESS;
}

// The registry holds every value set from the moment RegSetValueEx returns.
bool WindowsRegistry::closeKey(RegKey key) {
  RegCloseKey(handle(key));
  return true;
}

}  // namespace orvelane::settings
