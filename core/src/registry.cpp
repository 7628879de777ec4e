// SPDX-License-Identifier: MIT
#include "orvelane/registry.h"

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

#include "orvelane/messages.h"

namespace orvelane {

// Reads and writes named values under one open key of api_ and turns failures into
// ERegistryException. One of the two open methods must succeed before a read or write, and each
// closes the key held before. firstWritten_ remembers the first value written under the key, so
// that a failed close can be reported by CloseKey under that name.
bool TRegistry::OpenKeyReadOnly(std::string_view path) {
  closeQuietly();
  // Tries the access masks in turn and keeps the first key that opens, since a user refused one
  // set of rights may still be granted another.
  for (const std::uint32_t mask :
       {access::kRead, access::kReadControlQueryEnumerate, access::kQueryValue}) {
    key_ = api_.openKey(root_, path, mask);
    if (key_) return true;
  }
  return false;
}

bool TRegistry::OpenKey(std::string_view path) {
  closeQuietly();
  key_ = api_.createKey(root_, path);
  return key_.has_value();
}

void TRegistry::CloseKey() {
  // Throws when the close failed after at least one write; a key that was just read from closes
  // without an error.
  if (const auto lost = closeQuietly()) throw ERegistryException(messages::failedToSetData(*lost));
}

std::optional<std::string> TRegistry::closeQuietly() {
  if (!key_) return std::nullopt;
  const bool stored = api_.closeKey(*key_);
  // Dropped even when the close failed, so the same handle is not closed twice.
  key_.reset();
  // Taken out as well as read, so the next key starts with no written name.
  auto written = std::exchange(firstWritten_, std::nullopt);
  return stored ? std::nullopt : written;
}

RegKey TRegistry::currentKey(std::string_view name) const {
  if (!key_) throw ERegistryException(messages::failedToGetData(name));
  return *key_;
}

bool TRegistry::ValueExists(std::string_view name) {
  // Asks without a buffer, and gives false rather than throwing when no key is open.
  return key_ && api_.queryValue(*key_, name, std::nullopt).ok;
}

std::string TRegistry::ReadString(std::string_view name) {
  const RegKey key = currentKey(name);
  // The first query learns the size, the second fetches the data into a buffer of that size.
  const RegQuery size = api_.queryValue(key, name, std::nullopt);
  // A missing or empty value reads as an empty text, before its type is looked at.
  if (!size.ok || size.size == 0) return {};
  std::vector<std::uint8_t> data(size.size);
  const RegQuery read = api_.queryValue(key, name, std::span<std::uint8_t>(data));
  if (!read.ok) throw ERegistryException(messages::failedToGetData(name));
  if (read.type != RegType::Sz && read.type != RegType::ExpandSz) {
    throw ERegistryException(messages::invalidDataType(name));
  }
  // The value may have changed between the two queries, so the smaller size counts.
  data.resize(std::min<std::size_t>(data.size(), read.size));
  // Cuts at the first zero byte, which drops the terminator WriteString adds; data without one are
  // taken whole.
  const auto end = std::find(data.begin(), data.end(), std::uint8_t{0});
  return std::string(data.begin(), end);
}

std::int32_t TRegistry::ReadInteger(std::string_view name) {
  const RegKey key = currentKey(name);
  // Shorter data leave their missing high bytes zero.
  std::array<std::uint8_t, 4> bytes{};
  const RegQuery read = api_.queryValue(key, name, std::span<std::uint8_t>(bytes));
  if (!read.ok) throw ERegistryException(messages::failedToGetData(name));
  if (read.type != RegType::Dword) throw ERegistryException(messages::invalidDataType(name));
  // Lowest byte first. The top byte is widened before its shift to keep it out of an int's sign
  // bit. Four FF bytes give -1, a list's "no selection".
  const std::uint32_t value =
      bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) | (static_cast<std::uint32_t>(bytes[3]) << 24);
  return static_cast<std::int32_t>(value);
}

void TRegistry::write(std::string_view name, RegType type, std::span<const std::uint8_t> data) {
  // A write without an open key fails with the same error as a refused one.
  if (!key_ || !api_.setValue(*key_, name, type, data)) {
    throw ERegistryException(messages::failedToSetData(name));
  }
  if (!firstWritten_) firstWritten_ = std::string(name);
}

void TRegistry::WriteString(std::string_view name, std::string_view text) {
  std::vector<std::uint8_t> data(text.begin(), text.end());
  // The terminator is part of the stored data, so an empty text is stored as one byte.
  data.push_back(0);
  write(name, RegType::Sz, data);
}

void TRegistry::WriteInteger(std::string_view name, std::int32_t value) {
  const auto bits = static_cast<std::uint32_t>(value);
  // Mirrors ReadInteger: 300 is stored as 2C 01 00 00.
  const std::array<std::uint8_t, 4> data{
      static_cast<std::uint8_t>(bits), static_cast<std::uint8_t>(bits >> 8),
      static_cast<std::uint8_t>(bits >> 16), static_cast<std::uint8_t>(bits >> 24)};
  write(name, RegType::Dword, data);
}

}  // namespace orvelane
