// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

// A small .m2ts made in memory for the disc tests: a PAT, a PMT of the streams asked for, and a
// PES packet a picture of H.264 whose access units hold a real sequence parameter set (x264's,
// 1920x1080 at 24000/1001) and an IDR or a plain slice, with AC-3 frames beside them. It
// remembers the source packet where each picture's PES packet begins.
namespace orvelane::disc::testing {

struct SyntheticStream {
  std::uint16_t pid;
  std::uint8_t streamType;
  std::string language;  // empty: no language descriptor
};

struct SyntheticPicture {
  std::uint64_t pts;
  bool idr;
  std::size_t bytes = 600;  // the access unit's bytes, after the PES header
};

struct SyntheticM2ts {
  std::vector<std::uint8_t> bytes;
  std::vector<std::uint32_t> pictureSpns;
};

// x264's sequence parameter set of a 1920x1080 film at 24000/1001 (after its NAL header byte).
inline const std::vector<std::uint8_t> kSequence1080p24 = {
    0x64, 0x00, 0x29, 0xac, 0xd9, 0x00, 0x78, 0x02, 0x27, 0xe5, 0xc0, 0x44,
    0x00, 0x00, 0x0f, 0xa4, 0x00, 0x02, 0xee, 0x00, 0x3c, 0x60, 0xc6, 0x58};

// An AC-3 frame's start: sync word, crc1, 48 kHz (fscod 0), bsid 8, and acmod 7 (3/2) with the
// LFE: 5.1. fscod 1 makes it 44.1 kHz.
inline std::vector<std::uint8_t> ac3FrameStart(std::uint8_t fscod = 0) {
  return {0x0B, 0x77, 0x00, 0x00, static_cast<std::uint8_t>((fscod << 6) | 0x1C), 0x40, 0xE1, 0x00};
}

// Appends byte by byte: GCC 12 at -O3 reports bounds faults that are not there in the copies
// vector::insert inlines.
template <typename Bytes>
void append(std::vector<std::uint8_t>& out, const Bytes& bytes) {
  for (auto byte : bytes)
    out.push_back(static_cast<std::uint8_t>(byte));
}
inline void append(std::vector<std::uint8_t>& out, std::initializer_list<std::uint8_t> bytes) {
  for (std::uint8_t byte : bytes)
    out.push_back(byte);
}

class M2tsBuilder {
 public:
  explicit M2tsBuilder(std::vector<SyntheticStream> streams) : streams_(std::move(streams)) {}

  SyntheticM2ts build(const std::vector<SyntheticPicture>& pictures, bool patTables = true,
                      std::uint8_t ac3Fscod = 0) {
    SyntheticM2ts out;
    if (patTables) {
      section(out, 0x0000, pat());
      section(out, 0x0100, pmt());
    }
    for (const SyntheticPicture& picture : pictures) {
      out.pictureSpns.push_back(static_cast<std::uint32_t>(out.bytes.size() / 192));
      pes(out, streams_.front().pid, 0xE0, picture.pts, accessUnit(picture));
      for (std::size_t i = 1; i < streams_.size(); ++i) {
        if (streams_[i].streamType == 0x81) {
          std::vector<std::uint8_t> frame(300, 0);
          const std::vector<std::uint8_t> start = ac3FrameStart(ac3Fscod);
          std::copy(start.begin(), start.end(), frame.begin());
          pes(out, streams_[i].pid, 0xBD, picture.pts, frame);
        }
      }
    }
    return out;
  }

 private:
  std::vector<std::uint8_t> pat() const {
    return {0x00, 0xB0, 0x0D, 0x00, 0x01, 0xC1,
            0x00, 0x00, 0x00, 0x01, 0xE1, 0x00,  // programme 1 at PID 0x100
            0,    0,    0,    0};                // CRC: the reader does not check it
  }

  std::vector<std::uint8_t> pmt() const {
    std::vector<std::uint8_t> body = {0x00,
                                      0x01,
                                      0xC1,
                                      0x00,
                                      0x00,
                                      static_cast<std::uint8_t>(0xE0 | (streams_[0].pid >> 8)),
                                      static_cast<std::uint8_t>(streams_[0].pid),
                                      0xF0,
                                      0x00};
    for (const SyntheticStream& stream : streams_) {
      std::vector<std::uint8_t> descriptors;
      if (!stream.language.empty()) {
        descriptors = {0x0A, 4};
        append(descriptors, stream.language);
        descriptors.push_back(0);
      }
      append(body, {stream.streamType, static_cast<std::uint8_t>(0xE0 | (stream.pid >> 8)),
                    static_cast<std::uint8_t>(stream.pid),
                    static_cast<std::uint8_t>(0xF0 | (descriptors.size() >> 8)),
                    static_cast<std::uint8_t>(descriptors.size())});
      append(body, descriptors);
    }
    const std::size_t length = body.size() + 4;
    std::vector<std::uint8_t> table = {0x02, static_cast<std::uint8_t>(0xB0 | (length >> 8)),
                                       static_cast<std::uint8_t>(length)};
    append(table, body);
    append(table, {0, 0, 0, 0});
    return table;
  }

  static std::vector<std::uint8_t> accessUnit(const SyntheticPicture& picture) {
    std::vector<std::uint8_t> unit = {0, 0, 0, 1, 0x09, 0xF0};  // access unit delimiter
    append(unit, {0, 0, 0, 1, 0x67});
    append(unit, kSequence1080p24);
    append(unit, {0, 0, 0, 1, 0x68, 0xEF, 0x8F, 0xCB});
    append(unit, {0, 0, 1, static_cast<std::uint8_t>(picture.idr ? 0x65 : 0x41), 0x88});
    unit.resize(std::max(unit.size(), picture.bytes), 0x5A);
    return unit;
  }

  void packet(SyntheticM2ts& out, std::uint16_t pid, bool start, const std::uint8_t* data,
              std::size_t size) {
    std::vector<std::uint8_t> source(192, 0xFF);
    const std::uint32_t arrival = arrival_ += 1000;
    source[0] = static_cast<std::uint8_t>((arrival >> 24) & 0x3F);
    source[1] = static_cast<std::uint8_t>(arrival >> 16);
    source[2] = static_cast<std::uint8_t>(arrival >> 8);
    source[3] = static_cast<std::uint8_t>(arrival);
    std::uint8_t* ts = source.data() + 4;
    ts[0] = 0x47;
    ts[1] = static_cast<std::uint8_t>((start ? 0x40 : 0) | (pid >> 8));
    ts[2] = static_cast<std::uint8_t>(pid);
    const std::uint8_t counter = continuity_[pid]++ & 0x0F;
    std::size_t at = 4;
    if (size < 184) {  // stuffing in an adaptation field fills the packet
      ts[3] = static_cast<std::uint8_t>(0x30 | counter);
      ts[4] = static_cast<std::uint8_t>(183 - size);
      if (size < 183) ts[5] = 0x00;
      at = 188 - size;
    } else {
      ts[3] = static_cast<std::uint8_t>(0x10 | counter);
    }
    std::copy(data, data + size, ts + at);
    append(out.bytes, source);
  }

  void section(SyntheticM2ts& out, std::uint16_t pid, const std::vector<std::uint8_t>& table) {
    std::vector<std::uint8_t> payload = {0x00};  // pointer_field
    append(payload, table);
    payload.resize(184, 0xFF);
    packet(out, pid, true, payload.data(), payload.size());
  }

  static void timestamp(std::vector<std::uint8_t>& out, std::uint8_t prefix, std::uint64_t t) {
    out.push_back(static_cast<std::uint8_t>((prefix << 4) | ((t >> 29) & 0x0E) | 1));
    out.push_back(static_cast<std::uint8_t>(t >> 22));
    out.push_back(static_cast<std::uint8_t>(((t >> 14) & 0xFE) | 1));
    out.push_back(static_cast<std::uint8_t>(t >> 7));
    out.push_back(static_cast<std::uint8_t>(((t << 1) & 0xFE) | 1));
  }

  void pes(SyntheticM2ts& out, std::uint16_t pid, std::uint8_t streamId, std::uint64_t pts,
           const std::vector<std::uint8_t>& payload) {
    std::vector<std::uint8_t> bytes = {0, 0, 1, streamId, 0, 0, 0x80, 0xC0, 10};
    timestamp(bytes, 3, pts);
    timestamp(bytes, 1, pts - 3003);
    append(bytes, payload);
    for (std::size_t at = 0; at < bytes.size(); at += 184) {
      packet(out, pid, at == 0, bytes.data() + at, std::min<std::size_t>(184, bytes.size() - at));
    }
  }

  std::vector<SyntheticStream> streams_;
  std::uint8_t continuity_[0x2000] = {};
  std::uint32_t arrival_ = 0;
};

}  // namespace orvelane::disc::testing
