// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "orvelane/exception.h"
#include "orvelane/registry_api.h"

namespace orvelane {

// A registry failure. Callers catch Exception, as they catch every error the form shows; the
// kind of its own stays so that a failure says where it came from in a debugger and a log.
class ERegistryException : public Exception {
 public:
  using Exception::Exception;
};

// The registry accessor: one open key at a time, closed when the accessor goes.
class TRegistry {
 public:
  explicit TRegistry(RegistryApi& api) : api_(api) {}
  ~TRegistry() { closeQuietly(); }
  TRegistry(const TRegistry&) = delete;
  TRegistry& operator=(const TRegistry&) = delete;

  void setRootKey(RootKey root) { root_ = root; }

  // Tries KEY_READ, then READ_CONTROL | KEY_QUERY_VALUE | KEY_ENUMERATE_SUB_KEYS, then
  // KEY_QUERY_VALUE alone.
  bool OpenKeyReadOnly(std::string_view path);
  // Opens for writing, creating the key when it is missing.
  bool OpenKey(std::string_view path);
  // Throws ERegistryException, naming the first value written since the key was opened, when the
  // writes could not be stored.
  void CloseKey();

  bool ValueExists(std::string_view name);
  // Empty when the value has no data; throws ERegistryException when its data cannot be read or
  // are not text.
  std::string ReadString(std::string_view name);
  // Throws ERegistryException when the data are longer than four bytes or not a DWORD.
  std::int32_t ReadInteger(std::string_view name);
  void WriteString(std::string_view name, std::string_view text);
  void WriteInteger(std::string_view name, std::int32_t value);

 private:
  // The open key, for reading the named value; with none open the read fails.
  RegKey currentKey(std::string_view name) const;
  // The first value written since the key was opened, when its writes were lost.
  std::optional<std::string> closeQuietly();
  void write(std::string_view name, RegType type, std::span<const std::uint8_t> data);

  RegistryApi& api_;
  RootKey root_ = RootKey::CurrentUser;
  std::optional<RegKey> key_;
  std::optional<std::string> firstWritten_;
};

}  // namespace orvelane
