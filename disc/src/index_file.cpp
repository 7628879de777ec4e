// SPDX-License-Identifier: MIT
#include "bdmv_layout.h"
#include "orvelane/disc/bdmv_files.h"
#include "orvelane/disc/byte_writer.h"

// index.bdmv's layout, as libbluray's reader (index_parse.c) takes it: the header and
// AppInfoBDMV, then the Indexes of First Playback, Top Menu and the titles.
namespace orvelane::disc {
namespace {

constexpr std::uint32_t kHdmvObject = 1u << 30;  // object_type 1 in the top two bits
constexpr std::uint32_t kMoviePlayback = 0;      // HDMV_Title_playback_type 0: a movie title

void hdmvObject(ByteWriter& out, std::uint16_t movieObject) {
  out.u16(kMoviePlayback << 14);
  out.u16(movieObject);
  out.u32(0);
}

}  // namespace

Bytes indexFile(std::size_t titles) {
  ByteWriter out;
  out.text(layout::kIndexType);
  const std::size_t indexesAt = out.size();
  out.u32(0);  // Indexes_start_address
  out.u32(0);  // ExtensionData_start_address: none
  out.zeros(layout::kHeaderBytes - out.size());
  // AppInfoBDMV: no 3D, SDR; the video format and rate are left to the streams.
  const std::size_t appInfo = out.beginLength32();
  out.zeros(layout::kIndexAppInfoBytes);
  out.endLength32(appInfo);
  out.patchU32(indexesAt, static_cast<std::uint32_t>(out.size()));
  const std::size_t indexes = out.beginLength32();
  out.u32(kHdmvObject);  // First Playback
  hdmvObject(out, 0);
  out.u32(kHdmvObject);  // Top Menu
  hdmvObject(out, 0);
  out.u16(static_cast<std::uint32_t>(titles));
  for (std::size_t title = 0; title < titles; ++title) {
    out.u32(kHdmvObject);  // title_access_type 0: a title search may jump here
    hdmvObject(out, static_cast<std::uint16_t>(title));
  }
  out.endLength32(indexes);
  return out.take();
}

}  // namespace orvelane::disc
