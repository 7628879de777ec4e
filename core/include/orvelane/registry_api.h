// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace orvelane {

// The registry's value types, by their codes.
enum class RegType : std::uint32_t {
  None = 0,
  Sz = 1,
  ExpandSz = 2,
  Binary = 3,
  Dword = 4,
  DwordBigEndian = 5,
  Link = 6,
  MultiSz = 7,
  Qword = 11,
};

enum class RootKey : std::uint32_t { CurrentUser = 0x80000001 };

namespace access {
inline constexpr std::uint32_t kQueryValue = 0x0001;
inline constexpr std::uint32_t kRead = 0x20019;
inline constexpr std::uint32_t kReadControlQueryEnumerate = 0x20009;
inline constexpr std::uint32_t kAllAccess = 0xF003F;
}  // namespace access

using RegKey = std::uintptr_t;

struct RegQuery {
  bool ok = false;
  RegType type = RegType::None;
  std::uint32_t size = 0;  // bytes of data held by the value
};

// The registry operations the settings store comes down to, one call each (RegOpenKeyExA,
// RegCreateKeyExA, RegQueryValueExA, RegSetValueExA, RegCloseKey). Implemented by the settings
// backends, and by recording fakes in tests.
class RegistryApi {
 public:
  virtual ~RegistryApi() = default;

  // Opens an existing key with the given access mask; never creates it.
  virtual std::optional<RegKey> openKey(RootKey root, std::string_view path,
                                        std::uint32_t accessMask) = 0;
  // Opens the key for writing, creating it and any missing key above it
  // (REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS).
  virtual std::optional<RegKey> createKey(RootKey root, std::string_view path) = 0;
  // Without a buffer, asks only for the type and size. With one, fails when the data do not fit.
  virtual RegQuery queryValue(RegKey key, std::string_view name,
                              std::optional<std::span<std::uint8_t>> buffer) = 0;
  // Creates or replaces the value.
  virtual bool setValue(RegKey key, std::string_view name, RegType type,
                        std::span<const std::uint8_t> data) = 0;
  // Without flushing. A store that holds a key's writes until its close (as the settings file
  // does) answers false when they could not be stored; the registry itself always has them.
  virtual bool closeKey(RegKey key) = 0;
};

}  // namespace orvelane
