// SPDX-License-Identifier: MIT
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "bdmv_layout.h"
#include "orvelane/disc/bdmv_files.h"
#include "orvelane/disc/byte_writer.h"

// 0000n.mpls's layout, as libbluray's reader (mpls_parse.c) takes it: the header, AppInfoPlayList,
// the PlayList of play items with their STN_table, and the PlayListMark.
namespace orvelane::disc {
namespace {

constexpr std::uint32_t kSequentialPlayback = 1;   // PlayList_playback_type
constexpr std::uint32_t kConnectionCondition = 1;  // not seamless: each film is its own playlist
constexpr std::uint32_t kStreamInMainPath = 1;     // stream_entry's type: a PID of the play item
constexpr std::uint32_t kEntryMark = 1;            // mark_type: a chapter
constexpr std::uint32_t kNoEntryStream = 0xFFFF;

void streamEntry(ByteWriter& out, const ClipStream& stream) {
  const std::size_t entry = out.beginLength8();
  out.u8(kStreamInMainPath);
  out.u16(stream.pid);
  out.zeros(layout::kStreamEntryBytes - 3);
  out.endLength8(entry);
  const std::size_t attributes = out.beginLength8();
  out.u8(stream.codingType);
  switch (stream.kind) {
    case StreamKind::video:
      out.u8((stream.videoFormat << 4) | stream.videoRate);
      break;
    case StreamKind::audio:
      out.u8((stream.audioFormat << 4) | stream.audioRate);
      out.text(stream.language.substr(0, 3));
      break;
    case StreamKind::presentationGraphics:
      out.text(stream.language.substr(0, 3));
      break;
  }
  out.zeros(layout::kStreamAttributesBytes - (out.size() - attributes - 1));
  out.endLength8(attributes);
}

void streamTable(ByteWriter& out, const ClipScan& clip) {
  auto count = [&](StreamKind kind) {
    return static_cast<std::uint32_t>(
        std::count_if(clip.streams.begin(), clip.streams.end(),
                      [kind](const ClipStream& stream) { return stream.kind == kind; }));
  };
  const std::size_t table = out.beginLength16();
  out.u16(0);  // reserved
  out.u8(count(StreamKind::video));
  out.u8(count(StreamKind::audio));
  out.u8(count(StreamKind::presentationGraphics));
  out.zeros(4);  // IG, secondary audio, secondary video, PiP PG
  out.zeros(5);  // reserved
  for (StreamKind kind : {StreamKind::video, StreamKind::audio, StreamKind::presentationGraphics}) {
    for (const ClipStream& stream : clip.streams) {
      if (stream.kind == kind) streamEntry(out, stream);
    }
  }
  out.endLength16(table);
}

// The user operations a playlist forbids: none.
void noUserOperationMask(ByteWriter& out) {
  out.zeros(8);
}

}  // namespace

std::string fileNumber(std::uint32_t number) {
  char digits[16];
  std::snprintf(digits, sizeof digits, "%05u", static_cast<unsigned>(number));
  return digits;
}

std::uint32_t inTime(const ClipScan& clip) {
  return static_cast<std::uint32_t>(clip.firstPts / 2);
}
std::uint32_t outTime(const ClipScan& clip) {
  return static_cast<std::uint32_t>(clip.endPts / 2);
}

std::vector<std::uint32_t> chapterTimes(const ClipScan& clip,
                                        const std::vector<double>& chapterSeconds) {
  std::vector<std::uint32_t> times{inTime(clip)};
  for (double seconds : chapterSeconds) {
    if (!(seconds > 0)) continue;
    const double time = inTime(clip) + std::round(seconds * 45000);
    if (time < outTime(clip)) times.push_back(static_cast<std::uint32_t>(time));
  }
  std::sort(times.begin(), times.end());
  times.erase(std::unique(times.begin(), times.end()), times.end());
  return times;
}

Bytes playlistFile(const ClipScan& clip, std::uint32_t clipNumber,
                   const std::vector<std::uint32_t>& chapterTimes) {
  ByteWriter out;
  out.text(layout::kPlaylistType);
  const std::size_t playlistAt = out.size();
  out.u32(0);  // PlayList_start_address
  const std::size_t marksAt = out.size();
  out.u32(0);  // PlayListMark_start_address
  out.u32(0);  // ExtensionData_start_address: none
  out.zeros(layout::kHeaderBytes - out.size());

  const std::size_t appInfo = out.beginLength32();
  out.u8(0);
  out.u8(kSequentialPlayback);
  out.u16(0);  // playback_count: only for random and shuffle playback
  noUserOperationMask(out);
  out.u16(0);  // random access, audio mix and lossless bypass flags: all off
  out.endLength32(appInfo);

  out.patchU32(playlistAt, static_cast<std::uint32_t>(out.size()));
  const std::size_t playlist = out.beginLength32();
  out.u16(0);  // reserved
  out.u16(1);  // number_of_PlayItems
  out.u16(0);  // number_of_SubPaths
  const std::size_t item = out.beginLength16();
  out.text(fileNumber(clipNumber));
  out.text("M2TS");
  out.u16(kConnectionCondition);  // 11 reserved bits, is_multi_angle 0, connection_condition
  out.u8(0);                      // ref_to_STC_id: the clip's one STC sequence
  out.u32(inTime(clip));
  out.u32(outTime(clip));
  noUserOperationMask(out);
  out.u8(0);   // PlayItem_random_access_flag 0
  out.u8(0);   // still_mode: none
  out.u16(0);  // still_time
  streamTable(out, clip);
  out.endLength16(item);
  out.endLength32(playlist);

  out.patchU32(marksAt, static_cast<std::uint32_t>(out.size()));
  const std::size_t marks = out.beginLength32();
  out.u16(static_cast<std::uint32_t>(chapterTimes.size()));
  for (std::uint32_t time : chapterTimes) {
    out.u8(0);
    out.u8(kEntryMark);
    out.u16(0);  // ref_to_PlayItem_id: the one play item
    out.u32(time);
    out.u16(kNoEntryStream);
    out.u32(0);  // duration: to the next mark
  }
  out.endLength32(marks);
  return out.take();
}

}  // namespace orvelane::disc
