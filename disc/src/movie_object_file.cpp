// SPDX-License-Identifier: MIT
#include "bdmv_layout.h"
#include "orvelane/disc/bdmv_files.h"
#include "orvelane/disc/byte_writer.h"

// MovieObject.bdmv's layout and its navigation commands, as libbluray's reader and HDMV machine
// (mobj_parse.c, hdmv_insn.h) take them: twelve bytes a command, an operation word then the
// destination and source operands.
namespace orvelane::disc {
namespace {

// operand_count 1, command_group 0 (branch), sub-group 2 (play) or 1 (jump); the first operand
// an immediate value; branch option 0 PlayPL, 1 JumpTitle.
constexpr std::uint32_t kPlayPlaylist = 0x22800000;
constexpr std::uint32_t kJumpTitle = 0x21810000;

void command(ByteWriter& out, std::uint32_t operation, std::uint32_t destination) {
  out.u32(operation);
  out.u32(destination);
  out.u32(0);
}

}  // namespace

Bytes movieObjectFile(std::size_t titles) {
  ByteWriter out;
  out.text(layout::kMovieObjectType);
  out.u32(0);  // ExtensionData_start_address: none
  out.zeros(layout::kHeaderBytes - out.size());
  const std::size_t objects = out.beginLength32();
  out.u32(0);  // reserved
  out.u16(static_cast<std::uint32_t>(titles));
  for (std::size_t title = 0; title < titles; ++title) {
    // resume_intention_flag: a menu called during the film may go back to where it was; the
    // menu call and title search are left allowed.
    out.u16(0x8000);
    out.u16(layout::kCommandsPerObject);
    command(out, kPlayPlaylist, static_cast<std::uint32_t>(title + 1));
    const std::size_t next = title + 1 < titles ? title + 2 : 1;
    command(out, kJumpTitle, static_cast<std::uint32_t>(next));
  }
  out.endLength32(objects);
  return out.take();
}

}  // namespace orvelane::disc
