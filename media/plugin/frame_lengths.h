// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

extern "C" {
#include <libavformat/avformat.h>
}

namespace orvelane::media::plugin {

// How long an audio packet lasts, in its stream's time base, where libavformat gives it no
// length: the frames it holds at its codec's frame size (ADTS AAC states its rate and frames in
// each frame's header, which libavformat leaves unread for a stream that started after it first
// looked), or its bytes at the stream's rate (PCM). 0 where neither tells.
std::int64_t lengthWithoutDuration(const AVStream& stream, const AVPacket& packet);

}  // namespace orvelane::media::plugin
