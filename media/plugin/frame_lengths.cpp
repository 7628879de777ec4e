// SPDX-License-Identifier: MIT
#include "frame_lengths.h"

#include <array>
#include <span>

extern "C" {
#include <libavutil/mathematics.h>
}

namespace orvelane::media::plugin {

namespace {

constexpr std::array<int, 13> kAdtsRates = {96000, 88200, 64000, 48000, 44100, 32000, 24000,
                                            22050, 16000, 12000, 11025, 8000,  7350};
constexpr std::size_t kAdtsHeader = 7;
constexpr std::int64_t kAacFrame = 1024;

// The samples of the ADTS frames one after another at the packet's start, at the rate of the
// first, which `rate` is set to; 0 where none is. HE-AAC states its core's rate and frames, which
// last as long.
std::int64_t adtsSamples(std::span<const std::uint8_t> data, int& rate) {
  std::int64_t samples = 0;
  std::size_t at = 0;
  while (at + kAdtsHeader <= data.size() && data[at] == 0xFF && (data[at + 1] & 0xF6) == 0xF0) {
    const std::size_t rateIndex = (data[at + 2] >> 2) & 0x0F;
    const std::size_t frameBytes =
        static_cast<std::size_t>(data[at + 3] & 0x03) << 11 | data[at + 4] << 3 | data[at + 5] >> 5;
    if (rateIndex >= kAdtsRates.size() || frameBytes < kAdtsHeader) break;
    if (samples == 0) rate = kAdtsRates[rateIndex];
    if (kAdtsRates[rateIndex] != rate) break;
    samples += ((data[at + 6] & 0x03) + 1) * kAacFrame;
    at += frameBytes;
  }
  return samples;
}

// FLAC's header checksum: CRC-8, polynomial x^8 + x^2 + x + 1.
std::uint8_t crc8(std::span<const std::uint8_t> bytes) {
  std::uint8_t crc = 0;
  for (const std::uint8_t byte : bytes) {
    crc ^= byte;
    for (int bit = 0; bit < 8; ++bit)
      crc = static_cast<std::uint8_t>((crc & 0x80) != 0 ? (crc << 1) ^ 0x07 : crc << 1);
  }
  return crc;
}

// The samples of the FLAC frame whose header starts `data`, 0 where none does: the header's
// fields are checked against its checksum.
std::int64_t flacFrameSamples(std::span<const std::uint8_t> data) {
  if (data.size() < 6 || data[0] != 0xFF || (data[1] & 0xFE) != 0xF8) return 0;
  const int sizeCode = data[2] >> 4;
  const int rateCode = data[2] & 0x0F;
  if (sizeCode == 0 || rateCode == 15 || (data[3] & 0x01) != 0) return 0;
  // The frame's number, coded as UTF-8 is: as many bytes as its first one's leading ones.
  std::size_t at = 4;
  int leadingOnes = 0;
  while (leadingOnes < 8 && (data[at] & (0x80 >> leadingOnes)) != 0)
    ++leadingOnes;
  if (leadingOnes == 1 || leadingOnes > 7) return 0;
  at += leadingOnes == 0 ? 1 : static_cast<std::size_t>(leadingOnes);
  std::int64_t samples = 0;
  if (sizeCode == 1) {
    samples = 192;
  } else if (sizeCode <= 5) {
    samples = std::int64_t{576} << (sizeCode - 2);
  } else if (sizeCode >= 8) {
    samples = std::int64_t{256} << (sizeCode - 8);
  } else {
    const std::size_t bytes = sizeCode == 6 ? 1 : 2;
    if (at + bytes > data.size()) return 0;
    samples = (bytes == 1 ? data[at] : data[at] << 8 | data[at + 1]) + 1;
    at += bytes;
  }
  at += rateCode == 12 ? 1 : (rateCode == 13 || rateCode == 14) ? 2 : 0;
  if (at >= data.size() || crc8(data.first(at)) != data[at]) return 0;
  return samples;
}

// The FLAC frames in a packet, which holds several where the parser lost their bounds (at the
// header of a file joined on with cat).
std::int64_t flacSamples(std::span<const std::uint8_t> data) {
  std::int64_t samples = 0;
  for (std::size_t at = 0; at + 6 <= data.size(); ++at)
    samples += flacFrameSamples(data.subspan(at));
  return samples;
}

}  // namespace

std::int64_t lengthWithoutDuration(const AVStream& stream, const AVPacket& packet) {
  const AVCodecParameters& codec = *stream.codecpar;
  if (codec.codec_type != AVMEDIA_TYPE_AUDIO || packet.size <= 0 || packet.data == nullptr)
    return 0;
  if (codec.codec_id == AV_CODEC_ID_AAC) {
    const std::span<const std::uint8_t> data(packet.data, static_cast<std::size_t>(packet.size));
    int rate = 0;
    if (const std::int64_t samples = adtsSamples(data, rate); samples > 0)
      return av_rescale_q_rnd(samples, AVRational{1, rate}, stream.time_base, AV_ROUND_UP);
  }
  if (codec.sample_rate <= 0) return 0;
  const AVRational sample{1, codec.sample_rate};
  if (codec.codec_id == AV_CODEC_ID_FLAC) {
    const std::span<const std::uint8_t> data(packet.data, static_cast<std::size_t>(packet.size));
    return av_rescale_q_rnd(flacSamples(data), sample, stream.time_base, AV_ROUND_UP);
  }
  const int samples =
      av_get_audio_frame_duration2(const_cast<AVCodecParameters*>(&codec), packet.size);
  if (samples <= 0) return 0;
  return av_rescale_q_rnd(samples, sample, stream.time_base, AV_ROUND_UP);
}

}  // namespace orvelane::media::plugin
