// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

// The fixed sizes of the BDMV files' sections, which the files are written with and their sizes
// counted from, so the two cannot drift apart. The layouts are the format's, as libbluray's
// readers (index_parse.c, mobj_parse.c, mpls_parse.c, clpi_parse.c) take them.
namespace orvelane::disc::layout {

// Each file opens with its type indicator and version: four letters and "0200" for Blu-ray's
// second version, which every player reads.
inline constexpr std::string_view kIndexType = "INDX0200";
inline constexpr std::string_view kMovieObjectType = "MOBJ0200";
inline constexpr std::string_view kPlaylistType = "MPLS0200";
inline constexpr std::string_view kClipInfoType = "HDMV0200";
// The type, the start addresses and the reserved bytes after them.
inline constexpr std::size_t kHeaderBytes = 40;

// index.bdmv
inline constexpr std::size_t kIndexAppInfoBytes = 34;  // after its length
inline constexpr std::size_t kIndexObjectBytes = 12;   // First Playback, Top Menu or a title

// MovieObject.bdmv
inline constexpr std::uint16_t kCommandsPerObject = 2;
inline constexpr std::size_t kCommandBytes = 12;

// 0000n.mpls
inline constexpr std::size_t kPlaylistAppInfoBytes = 14;   // after its length
inline constexpr std::size_t kPlayItemFixedBytes = 32;     // from the clip's name to still_time
inline constexpr std::size_t kStreamTableFixedBytes = 14;  // after its length: counts, reserved
inline constexpr std::size_t kStreamEntryBytes = 9;        // after its length
inline constexpr std::size_t kStreamAttributesBytes = 5;   // after its length
inline constexpr std::size_t kMarkBytes = 14;

// 0000n.clpi
inline constexpr std::size_t kClipInfoBytes = 176;         // after its length
inline constexpr std::size_t kTsTypeInfoBytes = 30;        // after its length
inline constexpr std::size_t kStreamCodingInfoBytes = 21;  // after its length
inline constexpr std::uint32_t kClipIsAvStream = 1;        // clip_stream_type
inline constexpr std::uint32_t kMainTsOfMovie = 1;         // application_type
// TS_recording_rate in bytes a second: Blu-ray's transport stream rate, 48 Mbit/s, the rate a
// player must read the clip at.
inline constexpr std::uint32_t kTsRecordingRate = 48'000'000 / 8;
inline constexpr std::uint32_t kEpMapCpi = 1;       // CPI_type
inline constexpr std::uint32_t kEpVideoStream = 1;  // EP_stream_type
inline constexpr std::size_t kEpStreamHeaderBytes = 12;
inline constexpr std::size_t kEpCoarseBytes = 8;
inline constexpr std::size_t kEpFineBytes = 4;

}  // namespace orvelane::disc::layout
