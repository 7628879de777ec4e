// SPDX-License-Identifier: MIT
#include "bdmv_layout.h"
#include "ep_map.h"
#include "orvelane/disc/bdmv_files.h"
#include "orvelane/disc/byte_writer.h"

// 0000n.clpi's layout, as libbluray's reader (clpi_parse.c) takes it: the header, ClipInfo,
// SequenceInfo, ProgramInfo, CPI with its EP_map and an empty ClipMark, each section starting on a
// word.
namespace orvelane::disc {
namespace {

constexpr std::uint64_t kPtsMask = (std::uint64_t{1} << 33) - 1;

void clipInfo(ByteWriter& out, const ClipScan& clip) {
  const std::size_t info = out.beginLength32();
  out.u16(0);  // reserved
  out.u8(layout::kClipIsAvStream);
  out.u8(layout::kMainTsOfMovie);
  out.u32(0);  // reserved, is_ATC_delta 0
  out.u32(layout::kTsRecordingRate);
  out.u32(clip.sourcePackets);
  out.zeros(128);  // reserved
  // TS_type_info_block: valid, an HDMV stream; no network information or format name.
  const std::size_t typeInfo = out.beginLength16();
  out.u8(0x80);
  out.text("HDMV");
  out.zeros(layout::kTsTypeInfoBytes - 5);
  out.endLength16(typeInfo);
  out.endLength32(info);
}

void sequenceInfo(ByteWriter& out, const ClipScan& clip) {
  const std::size_t info = out.beginLength32();
  out.u8(0);   // reserved
  out.u8(1);   // number_of_ATC_sequences: one arrival clock throughout
  out.u32(0);  // SPN_ATC_start
  out.u8(1);   // number_of_STC_sequences: one system clock throughout
  out.u8(0);   // offset_STC_id
  out.u16(clip.pcrPid);
  out.u32(0);  // SPN_STC_start
  out.u32(inTime(clip));
  out.u32(outTime(clip));
  out.endLength32(info);
}

void streamCodingInfo(ByteWriter& out, const ClipStream& stream) {
  const std::size_t info = out.beginLength8();
  out.u8(stream.codingType);
  switch (stream.kind) {
    case StreamKind::video:
      out.u8((stream.videoFormat << 4) | stream.videoRate);
      out.u8(stream.aspectRatio << 4);  // aspect, then 2 reserved bits, oc_flag 0, reserved
      out.zeros(2);
      break;
    case StreamKind::audio:
      out.u8((stream.audioFormat << 4) | stream.audioRate);
      out.text(stream.language.substr(0, 3));
      break;
    case StreamKind::presentationGraphics:
      out.text(stream.language.substr(0, 3));
      out.u8(0);
      break;
  }
  out.zeros(12);  // ISRC: none
  out.zeros(layout::kStreamCodingInfoBytes - (out.size() - info - 1));
  out.endLength8(info);
}

void programInfo(ByteWriter& out, const ClipScan& clip) {
  const std::size_t info = out.beginLength32();
  out.u8(0);   // reserved
  out.u8(1);   // number_of_program_sequences
  out.u32(0);  // SPN_program_sequence_start
  out.u16(clip.pmtPid);
  out.u8(static_cast<std::uint32_t>(clip.streams.size()));
  out.u8(0);  // number_of_groups
  for (const ClipStream& stream : clip.streams) {
    out.u16(stream.pid);
    streamCodingInfo(out, stream);
  }
  out.endLength32(info);
}

// The I picture's end, in classes of the access unit's size, as authoring tools write it for
// HD pictures (libbluray does not read it).
std::uint32_t pictureEndClass(std::uint32_t bytes) {
  constexpr std::uint32_t kLimits[] = {131072, 262144, 393216, 589824, 917504, 1310720};
  std::uint32_t code = 1;
  for (std::uint32_t limit : kLimits) {
    if (bytes < limit) return code;
    ++code;
  }
  return 7;
}

void epMap(ByteWriter& out, const ClipScan& clip) {
  const std::vector<EntryPoint>& entries = clip.entryPoints;
  const std::vector<std::size_t> coarse = coarseEntries(entries);
  const std::size_t mapStart = out.size();
  out.u8(0);  // reserved
  out.u8(1);  // number_of_stream_PID_entries: the video
  out.u16(clip.videoPid);
  // 10 reserved bits, EP_stream_type (4), number_of_EP_coarse_entries (16),
  // number_of_EP_fine_entries (18): 48 bits.
  const std::uint64_t counts = (std::uint64_t{layout::kEpVideoStream} << 34) |
                               (std::uint64_t{coarse.size()} << 18) | entries.size();
  out.u16(static_cast<std::uint32_t>(counts >> 32));
  out.u32(static_cast<std::uint32_t>(counts));
  const std::size_t streamAt = out.size();
  out.u32(0);  // EP_map_for_one_stream_PID_start_address
  out.patchU32(streamAt, static_cast<std::uint32_t>(out.size() - mapStart));
  out.u32(static_cast<std::uint32_t>(4 + coarse.size() * layout::kEpCoarseBytes));
  for (std::size_t fine : coarse) {
    const std::uint64_t pts = entries[fine].pts & kPtsMask;
    out.u32(static_cast<std::uint32_t>((fine << 14) | ((pts >> 19) & 0x3FFF)));
    out.u32(entries[fine].spn);
  }
  for (const EntryPoint& entry : entries) {
    const std::uint64_t pts = entry.pts & kPtsMask;
    out.u32((pictureEndClass(entry.pictureBytes) << 28) |
            static_cast<std::uint32_t>(((pts >> 9) & 0x7FF) << 17) | (entry.spn & 0x1FFFF));
  }
}

void characteristicPoints(ByteWriter& out, const ClipScan& clip) {
  const std::size_t cpi = out.beginLength32();
  out.u16(layout::kEpMapCpi);  // 12 reserved bits, CPI_type
  epMap(out, clip);
  out.endLength32(cpi);
}

}  // namespace

std::vector<std::size_t> coarseEntries(const std::vector<EntryPoint>& entryPoints) {
  std::vector<std::size_t> coarse;
  for (std::size_t i = 0; i < entryPoints.size(); ++i) {
    const EntryPoint& entry = entryPoints[i];
    if (coarse.empty() ||
        ((entry.pts & kPtsMask) >> 19) != ((entryPoints[coarse.back()].pts & kPtsMask) >> 19) ||
        (entry.spn >> 17) != (entryPoints[coarse.back()].spn >> 17)) {
      coarse.push_back(i);
    }
  }
  return coarse;
}

Bytes clipInfoFile(const ClipScan& clip) {
  ByteWriter out;
  out.text(layout::kClipInfoType);
  const std::size_t addresses = out.size();
  out.zeros(std::size_t{5} *
            4);  // SequenceInfo, ProgramInfo, CPI, ClipMark, ExtensionData addresses
  out.zeros(layout::kHeaderBytes - out.size());
  clipInfo(out, clip);
  out.alignToWord();
  out.patchU32(addresses, static_cast<std::uint32_t>(out.size()));
  sequenceInfo(out, clip);
  out.alignToWord();
  out.patchU32(addresses + 4, static_cast<std::uint32_t>(out.size()));
  programInfo(out, clip);
  out.alignToWord();
  out.patchU32(addresses + 8, static_cast<std::uint32_t>(out.size()));
  characteristicPoints(out, clip);
  out.alignToWord();
  out.patchU32(addresses + 12, static_cast<std::uint32_t>(out.size()));
  out.u32(0);  // ClipMark: none
  return out.take();
}

}  // namespace orvelane::disc
