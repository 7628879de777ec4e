// SPDX-License-Identifier: MIT
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <optional>

#include "audio_headers.h"
#include "h264_headers.h"
#include "orvelane/disc/clip_scan.h"

// The transport stream's syntax is MPEG-2 Systems' (ISO/IEC 13818-1: 2.4.3 packets, 2.4.4 PAT
// and PMT, 2.4.3.6 PES headers); a source packet is a four-byte TP_extra_header before each
// 188-byte packet, as Blu-ray's streams are.
namespace orvelane::disc {
namespace {

constexpr std::uint64_t kPtsWrap = std::uint64_t{1} << 33;
// Enough of an access unit's start to hold its parameter sets, its SEI and its first slice's
// NAL header, and of an audio PES packet to hold a frame header.
constexpr std::size_t kVideoHeadBytes = std::size_t{64} * 1024;
constexpr std::size_t kAudioHeadBytes = std::size_t{8} * 1024;

struct PmtStream {
  std::uint16_t pid;
  std::uint8_t streamType;
  std::string language;
};

struct VideoUnit {
  std::uint32_t startSpn = 0;
  std::uint64_t pts = 0;
  std::uint64_t bytes = 0;
  std::vector<std::uint8_t> head;
};

class Scanner {
 public:
  explicit Scanner(std::string name) : name_(std::move(name)) {}

  void packet(const std::uint8_t* source, std::uint32_t spn) {
    const std::uint8_t* ts = source + 4;
    if (ts[0] != 0x47) fail("source packet " + std::to_string(spn) + " has no sync byte");
    const std::uint16_t pid = static_cast<std::uint16_t>(((ts[1] & 0x1F) << 8) | ts[2]);
    const bool unitStart = (ts[1] & 0x40) != 0;
    const int adaptation = (ts[3] >> 4) & 3;
    std::size_t at = 4;
    if (adaptation & 2) at += 1 + ts[4];
    if (!(adaptation & 1) || at >= 188) return;
    const std::uint8_t* payload = ts + at;
    const std::size_t size = 188 - at;
    if (pid == 0 && unitStart && !pmtPid_) {
      readPat(payload, size);
    } else if (pmtPid_ && pid == *pmtPid_ && unitStart && pmt_.empty()) {
      readPmt(payload, size);
    } else if (!pmt_.empty() && pid == videoPid_) {
      videoPayload(payload, size, unitStart, spn);
    } else if (auto audio = pendingAudio_.find(pid); audio != pendingAudio_.end()) {
      audioPayload(audio->second, payload, size, unitStart);
    }
  }

  ClipScan finish(std::uint32_t sourcePackets) {
    if (pmt_.empty()) fail("holds no programme (no PAT and PMT)");
    if (!videoPid_) fail("holds no H.264 video");
    closeVideoUnit();
    if (!sequence_) fail("its H.264 video has no sequence parameter set");
    if (pictures_ == 0) fail("its video has no pictures");
    ClipScan scan;
    scan.sourcePackets = sourcePackets;
    scan.pmtPid = *pmtPid_;
    scan.pcrPid = pcrPid_;
    scan.videoPid = videoPid_;
    scan.entryPoints = std::move(entryPoints_);
    if (scan.entryPoints.empty()) fail("its video has no IDR picture to start playing at");
    const Rate rate = videoRate();
    const auto rateCode = videoRateCode(rate.numerator, rate.denominator);
    if (!rateCode) {
      fail("its video runs at " + std::to_string(rate.numerator) + "/" +
           std::to_string(rate.denominator) + " frames a second, not a Blu-ray rate");
    }
    scan.firstPts = minPts_;
    scan.endPts = maxPts_ + static_cast<std::uint64_t>(
                                std::llround(90000.0 * rate.denominator / rate.numerator));
    for (const PmtStream& entry : pmt_) {
      const auto type = codingTypeOf(entry.streamType);
      ClipStream stream;
      stream.pid = entry.pid;
      stream.codingType = entry.streamType;
      stream.kind = type->kind;
      stream.language = entry.language;
      if (entry.pid == videoPid_) {
        videoCodes(stream, *rateCode);
        scan.streams.insert(scan.streams.begin(), stream);
        continue;
      }
      if (stream.kind == StreamKind::video) fail("holds a second video stream");
      if (stream.kind == StreamKind::audio) audioCodes(stream, std::string(type->name));
      scan.streams.push_back(stream);
    }
    return scan;
  }

  [[noreturn]] void fail(const std::string& what) const {
    throw ClipScanError(name_ + ": " + what);
  }

 private:
  void readPat(const std::uint8_t* payload, std::size_t size) {
    const std::size_t section = 1 + payload[0];
    if (section + 8 > size || payload[section] != 0x00) return;
    const std::size_t length = ((payload[section + 1] & 0x0F) << 8) | payload[section + 2];
    const std::size_t end = std::min(size, section + 3 + length - 4);
    for (std::size_t at = section + 8; at + 4 <= end; at += 4) {
      const int program = (payload[at] << 8) | payload[at + 1];
      if (program != 0) {
        pmtPid_ = static_cast<std::uint16_t>(((payload[at + 2] & 0x1F) << 8) | payload[at + 3]);
        return;
      }
    }
  }

  void readPmt(const std::uint8_t* payload, std::size_t size) {
    const std::size_t section = 1 + payload[0];
    if (section + 12 > size || payload[section] != 0x02) return;
    const std::size_t length = ((payload[section + 1] & 0x0F) << 8) | payload[section + 2];
    if (section + 3 + length > size) fail("its PMT spans more than one packet");
    const std::size_t end = section + 3 + length - 4;
    pcrPid_ =
        static_cast<std::uint16_t>(((payload[section + 8] & 0x1F) << 8) | payload[section + 9]);
    const std::size_t programInfo = ((payload[section + 10] & 0x0F) << 8) | payload[section + 11];
    for (std::size_t at = section + 12 + programInfo; at + 5 <= end;) {
      PmtStream stream{
          static_cast<std::uint16_t>(((payload[at + 1] & 0x1F) << 8) | payload[at + 2]),
          payload[at], "und"};
      const std::size_t info = ((payload[at + 3] & 0x0F) << 8) | payload[at + 4];
      for (std::size_t d = at + 5; d + 2 <= at + 5 + info && d + 2 <= end;) {
        const std::uint8_t tag = payload[d], dlength = payload[d + 1];
        if (tag == 0x0A && dlength >= 3) {  // ISO_639_language_descriptor
          stream.language.assign(reinterpret_cast<const char*>(payload + d + 2), 3);
        }
        d += 2 + dlength;
      }
      at += 5 + info;
      const auto type = codingTypeOf(stream.streamType);
      if (!type) {
        char hex[8];
        std::snprintf(hex, sizeof hex, "0x%02X", stream.streamType);
        fail("holds a stream (PID " + std::to_string(stream.pid) + ", stream type " + hex +
             ") that Blu-ray does not carry");
      }
      if (type->kind == StreamKind::video && stream.streamType == coding::kH264 && !videoPid_) {
        videoPid_ = stream.pid;
      } else if (type->kind == StreamKind::audio) {
        pendingAudio_[stream.pid] = {stream.streamType, {}, std::nullopt};
      }
      pmt_.push_back(stream);
    }
    if (pmt_.empty()) fail("its PMT lists no stream");
  }

  std::uint64_t unwrap(std::uint64_t pts) {
    // A stream longer than the 33-bit clock's 26.5 hours wraps; times are kept growing.
    if (lastPts_ && pts + wrapOffset_ + kPtsWrap / 2 < *lastPts_) wrapOffset_ += kPtsWrap;
    lastPts_ = pts + wrapOffset_;
    return *lastPts_;
  }

  static std::uint64_t timestampAt(const std::uint8_t* at) {
    return (std::uint64_t{at[0] & 0x0Eu} << 29) | (std::uint64_t{at[1]} << 22) |
           (std::uint64_t{at[2] & 0xFEu} << 14) | (std::uint64_t{at[3]} << 7) | (at[4] >> 1);
  }

  // The PES header's PTS and DTS, and where its payload begins; none for a packet that is not
  // the start of a PES packet.
  struct PesStart {
    std::optional<std::uint64_t> pts, dts;
    std::size_t payloadAt;
  };
  static std::optional<PesStart> pesStart(const std::uint8_t* data, std::size_t size) {
    if (size < 9 || data[0] != 0 || data[1] != 0 || data[2] != 1) return std::nullopt;
    const std::uint8_t flags = data[7];
    const std::size_t headerLength = data[8];
    if (9 + headerLength > size) return std::nullopt;
    PesStart start{std::nullopt, std::nullopt, 9 + headerLength};
    if ((flags & 0x80) && headerLength >= 5) start.pts = timestampAt(data + 9);
    if ((flags & 0x40) && headerLength >= 10) start.dts = timestampAt(data + 14);
    return start;
  }

  void videoPayload(const std::uint8_t* payload, std::size_t size, bool unitStart,
                    std::uint32_t spn) {
    if (unitStart) {
      closeVideoUnit();
      const auto start = pesStart(payload, size);
      if (!start || !start->pts) fail("a video PES packet has no PTS");
      unit_ = VideoUnit{spn, unwrap(*start->pts), 0, {}};
      const std::uint64_t dts = start->dts ? *start->dts : *start->pts;
      if (!firstDts_) firstDts_ = dts;
      lastDts_ = dts;
      payload += start->payloadAt;
      size -= start->payloadAt;
    }
    if (!unit_) return;
    unit_->bytes += size;
    const std::size_t room = kVideoHeadBytes - std::min(kVideoHeadBytes, unit_->head.size());
    unit_->head.insert(unit_->head.end(), payload, payload + std::min(room, size));
  }

  void closeVideoUnit() {
    if (!unit_) return;
    const AccessUnitFacts facts = readAccessUnit(unit_->head.data(), unit_->head.size());
    if (facts.sequence && !sequence_) sequence_ = facts.sequence;
    if (facts.randomAccess) {
      entryPoints_.push_back(EntryPoint{
          unit_->pts, unit_->startSpn,
          static_cast<std::uint32_t>(std::min<std::uint64_t>(unit_->bytes, 0xFFFFFFFFu))});
    }
    minPts_ = pictures_ == 0 ? unit_->pts : std::min(minPts_, unit_->pts);
    maxPts_ = pictures_ == 0 ? unit_->pts : std::max(maxPts_, unit_->pts);
    ++pictures_;
    unit_.reset();
  }

  struct PendingAudio {
    std::uint8_t codingType;
    std::vector<std::uint8_t> head;
    std::optional<AudioFacts> facts;
  };
  void audioPayload(PendingAudio& audio, const std::uint8_t* payload, std::size_t size,
                    bool unitStart) {
    if (audio.facts) return;
    if (unitStart) {
      if (!audio.head.empty()) {
        audio.facts = readAudioFacts(audio.codingType, audio.head.data(), audio.head.size());
        if (audio.facts) return;
      }
      const auto start = pesStart(payload, size);
      if (!start) return;
      audio.head.assign(payload + start->payloadAt, payload + size);
      return;
    }
    if (audio.head.empty() || audio.head.size() >= kAudioHeadBytes) return;
    audio.head.insert(audio.head.end(), payload, payload + size);
  }

  Rate videoRate() const {
    if (sequence_->rateNumerator != 0) {
      return {sequence_->rateNumerator, sequence_->rateDenominator};
    }
    // No timing in the sequence: the decoding times' mean step, matched to the nearest rate.
    if (pictures_ < 2 || !firstDts_ || *lastDts_ <= *firstDts_) {
      fail("its video states no frame rate and is too short to measure one");
    }
    const double step =
        static_cast<double>(*lastDts_ - *firstDts_) / static_cast<double>(pictures_ - 1);
    for (std::uint8_t code = 1; code <= 8; ++code) {
      const auto rate = videoRateOf(code);
      if (rate && std::abs(90000.0 * rate->denominator / rate->numerator - step) < step / 200) {
        return *rate;
      }
    }
    return {static_cast<std::uint32_t>(std::llround(90000000.0 / step)), 1000};
  }

  void videoCodes(ClipStream& stream, std::uint8_t rateCode) const {
    const SequenceFacts& picture = *sequence_;
    const auto format = videoFormatCode(picture.width, picture.height, picture.interlaced);
    if (!format) {
      fail("its picture is " + std::to_string(picture.width) + "x" +
           std::to_string(picture.height) + (picture.interlaced ? "i" : "p") +
           ", not a Blu-ray frame size");
    }
    stream.videoFormat = *format;
    stream.videoRate = rateCode;
    const double displayAspect = static_cast<double>(picture.width) * picture.sampleAspectWidth /
                                 (static_cast<double>(picture.height) * picture.sampleAspectHeight);
    stream.aspectRatio = aspectRatioCode(displayAspect > 1.55);
  }

  void audioCodes(ClipStream& stream, const std::string& codingName) {
    PendingAudio& audio = pendingAudio_.at(stream.pid);
    if (!audio.facts && !audio.head.empty()) {
      audio.facts = readAudioFacts(audio.codingType, audio.head.data(), audio.head.size());
    }
    const std::string which = codingName + " stream (PID " + std::to_string(stream.pid) + ")";
    if (!audio.facts) fail("its " + which + " has no frame header this reader knows");
    stream.channels = audio.facts->channels;
    stream.sampleRate = audio.facts->sampleRate;
    const auto format = audioFormatCode(stream.channels);
    const auto rate = audioRateCode(stream.sampleRate);
    if (!format) fail("its " + which + " has " + std::to_string(stream.channels) + " channels");
    if (!rate) {
      fail("its " + which + " is sampled at " + std::to_string(stream.sampleRate) +
           " Hz, not 48, 96 or 192 kHz");
    }
    stream.audioFormat = *format;
    stream.audioRate = *rate;
  }

  std::string name_;
  std::optional<std::uint16_t> pmtPid_;
  std::uint16_t pcrPid_ = 0, videoPid_ = 0;
  std::vector<PmtStream> pmt_;
  std::map<std::uint16_t, PendingAudio> pendingAudio_;
  std::optional<VideoUnit> unit_;
  std::optional<SequenceFacts> sequence_;
  std::vector<EntryPoint> entryPoints_;
  std::optional<std::uint64_t> lastPts_, firstDts_, lastDts_;
  std::uint64_t wrapOffset_ = 0, minPts_ = 0, maxPts_ = 0, pictures_ = 0;
};

}  // namespace

ClipScan scanM2tsBytes(const std::uint8_t* data, std::size_t size, const std::string& name) {
  Scanner scanner(name);
  if (size % kSourcePacketBytes != 0) {
    scanner.fail("is not a whole number of 192-byte source packets");
  }
  const auto packets = static_cast<std::uint32_t>(size / kSourcePacketBytes);
  for (std::uint32_t spn = 0; spn < packets; ++spn) {
    scanner.packet(data + std::size_t{spn} * kSourcePacketBytes, spn);
  }
  return scanner.finish(packets);
}

ClipScan scanM2ts(const std::filesystem::path& path) {
  Scanner scanner(path.string());
  std::ifstream in(path, std::ios::binary);
  if (!in) scanner.fail("cannot be opened");
  const auto bytes = std::filesystem::file_size(path);
  if (bytes % kSourcePacketBytes != 0) {
    scanner.fail("is not a whole number of 192-byte source packets");
  }
  if (bytes / kSourcePacketBytes > 0xFFFFFFFFu) scanner.fail("holds too many source packets");
  std::vector<char> chunk(std::size_t{kSourcePacketBytes} * 8192);
  std::uint32_t spn = 0;
  while (in) {
    in.read(chunk.data(), static_cast<std::streamsize>(chunk.size()));
    const auto got = static_cast<std::size_t>(in.gcount());
    for (std::size_t at = 0; at + kSourcePacketBytes <= got; at += kSourcePacketBytes) {
      scanner.packet(reinterpret_cast<const std::uint8_t*>(chunk.data() + at), spn++);
    }
  }
  if (std::uint64_t{spn} * kSourcePacketBytes != bytes) scanner.fail("could not be read whole");
  return scanner.finish(spn);
}

}  // namespace orvelane::disc
