// SPDX-License-Identifier: MIT
// The bitrate x264 was asked for, read from the first bytes of an encoded file: any bytes, as a
// file of any kind may be given to --check. The reader never reads past them, and what it finds
// is a whole Kbps that the settings' text spells out.
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

#include "orvelane/plan/asked_bitrate.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  const auto kbps = orvelane::plan::x264AskedKbps(bytes);
  if (kbps) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    if (*kbps < 0 || text.find("bitrate=") == std::string::npos) std::abort();
  }
  return 0;
}
