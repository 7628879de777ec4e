// SPDX-License-Identifier: MIT
#include <algorithm>

#include "orvelane/testing/fakes.h"

namespace orvelane::testing {

namespace {
constexpr RegKey kTheKey = 42;
}

std::optional<RegKey> MemoryRegistry::openKey(RootKey, std::string_view, std::uint32_t mask) {
  openedMasks.push_back(mask);
  if (!keyExists || std::count(deniedMasks.begin(), deniedMasks.end(), mask) > 0) {
    return std::nullopt;
  }
  ++openKeys;
  return kTheKey;
}

std::optional<RegKey> MemoryRegistry::createKey(RootKey, std::string_view) {
  if (creationDenied) return std::nullopt;
  keyExists = true;
  ++openKeys;
  return kTheKey;
}

RegQuery MemoryRegistry::queryValue(RegKey, std::string_view name,
                                    std::optional<std::span<std::uint8_t>> buffer) {
  const auto found = values.find(std::string(name));
  if (found == values.end()) return {};
  const Value& value = found->second;
  const auto size = static_cast<std::uint32_t>(value.data.size());
  if (buffer) {
    if (buffer->size() < value.data.size()) return {false, value.type, size};
    std::copy(value.data.begin(), value.data.end(), buffer->begin());
  }
  return {true, value.type, size};
}

bool MemoryRegistry::setValue(RegKey, std::string_view name, RegType type,
                              std::span<const std::uint8_t> data) {
  if (failingWrite && *failingWrite == writtenNames.size()) return false;
  values[std::string(name)] = {type, {data.begin(), data.end()}};
  writtenNames.emplace_back(name);
  return true;
}

bool MemoryRegistry::closeKey(RegKey) {
  --openKeys;
  return !failingClose;
}

void MemoryRegistry::putText(const std::string& name, std::string_view text, RegType type) {
  std::vector<std::uint8_t> data(text.begin(), text.end());
  data.push_back(0);
  values[name] = {type, data};
  keyExists = true;
}

void MemoryRegistry::putDword(const std::string& name, std::int32_t value) {
  const auto bits = static_cast<std::uint32_t>(value);
  values[name] = {RegType::Dword,
                  {static_cast<std::uint8_t>(bits), static_cast<std::uint8_t>(bits >> 8),
                   static_cast<std::uint8_t>(bits >> 16), static_cast<std::uint8_t>(bits >> 24)}};
  keyExists = true;
}

std::optional<std::string> MemoryRegistry::text(const std::string& name) const {
  const auto found = values.find(name);
  if (found == values.end() || found->second.type != RegType::Sz) return std::nullopt;
  const auto& data = found->second.data;
  return std::string(data.begin(), std::find(data.begin(), data.end(), 0));
}

std::optional<std::int32_t> MemoryRegistry::dword(const std::string& name) const {
  const auto found = values.find(name);
  if (found == values.end() || found->second.type != RegType::Dword) return std::nullopt;
  const auto& d = found->second.data;
  return static_cast<std::int32_t>(d[0] | d[1] << 8 | d[2] << 16 |
                                   static_cast<std::uint32_t>(d[3]) << 24);
}

}  // namespace orvelane::testing
