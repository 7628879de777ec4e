// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace orvelane::encoder {

// An M2TS muxed at its players' rate, with the null packets that filled the rate taken out: every
// other packet keeps its arrival stamp, so the stream stays on its clock and within the rate, and
// the file holds only what it carries. The last 6144-byte unit is filled again with nulls.
// Returns the packets dropped, or what went wrong.
struct NullPacketsDropped {
  std::int64_t dropped = 0;
  std::optional<std::string> problem;
};
NullPacketsDropped dropNullPackets(const std::filesystem::path& m2ts);

}  // namespace orvelane::encoder
