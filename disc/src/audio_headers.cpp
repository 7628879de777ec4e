// SPDX-License-Identifier: MIT
#include "audio_headers.h"

#include "bit_reader.h"
#include "orvelane/disc/codes.h"

namespace orvelane::disc {
namespace {

// acmod's full-bandwidth channels: 1+1, 1/0, 2/0, 3/0, 2/1, 3/1, 2/2, 3/2 (ATSC A/52, 5.4.2.3).
constexpr int kAc3Channels[8] = {2, 1, 2, 3, 3, 4, 4, 5};

std::optional<std::size_t> findSync16(const std::uint8_t* data, std::size_t size,
                                      std::uint16_t sync) {
  for (std::size_t i = 0; i + 1 < size; ++i) {
    if (((data[i] << 8) | data[i + 1]) == sync) return i;
  }
  return std::nullopt;
}

// AC-3 (bsid up to 10) and E-AC-3 (bsid 11 to 16) share the sync word 0x0B77 (A/52 5.4 and E.1).
std::optional<AudioFacts> readDolbyDigital(const std::uint8_t* data, std::size_t size) {
  const auto sync = findSync16(data, size, 0x0B77);
  if (!sync) return std::nullopt;
  BitReader bits(data + *sync + 2, size - *sync - 2);
  // bsid sits at the same place in both: after 16 bits of crc or of stream type and size,
  // and 8 of sample rate and frame size.
  BitReader peek(data + *sync + 2, size - *sync - 2);
  peek.skip(24);
  const std::uint32_t bsid = peek.bits(5);
  AudioFacts facts;
  std::uint32_t acmod = 0;
  if (bsid <= 10) {
    bits.skip(16);  // crc1
    const std::uint32_t fscod = bits.bits(2);
    bits.skip(6 + 5 + 3);  // frmsizecod, bsid, bsmod
    acmod = bits.bits(3);
    if ((acmod & 1) && acmod != 1) bits.skip(2);  // cmixlev
    if (acmod & 4) bits.skip(2);                  // surmixlev
    if (acmod == 2) bits.skip(2);                 // dsurmod
    constexpr int kRates[3] = {48000, 44100, 32000};
    if (fscod == 3) return std::nullopt;
    facts.sampleRate = kRates[fscod];
  } else if (bsid <= 16) {
    bits.skip(2 + 3 + 11);  // strmtyp, substreamid, frmsiz
    const std::uint32_t fscod = bits.bits(2);
    const std::uint32_t fscod2 = bits.bits(2);
    acmod = bits.bits(3);
    constexpr int kRates[3] = {48000, 44100, 32000};
    constexpr int kHalfRates[3] = {24000, 22050, 16000};
    if (fscod == 3 && fscod2 == 3) return std::nullopt;
    facts.sampleRate = fscod == 3 ? kHalfRates[fscod2] : kRates[fscod];
  } else {
    return std::nullopt;
  }
  const bool lfe = bits.bit() != 0;
  if (bits.overrun()) return std::nullopt;
  facts.channels = kAc3Channels[acmod] + (lfe ? 1 : 0);
  return facts;
}

// Blu-ray's LPCM: a four-byte header before each frame's samples, its channel_assignment and
// sampling_frequency in the third byte (as libbluray's and FFmpeg's readers take it).
std::optional<AudioFacts> readBluRayLpcm(const std::uint8_t* data, std::size_t size) {
  if (size < 4) return std::nullopt;
  constexpr int kChannels[16] = {0, 1, 0, 2, 3, 3, 4, 4, 5, 6, 7, 8, 0, 0, 0, 0};
  const int channels = kChannels[data[2] >> 4];
  const int frequency = data[2] & 0x0F;
  const int rate = frequency == 1 ? 48000 : frequency == 4 ? 96000 : frequency == 5 ? 192000 : 0;
  if (channels == 0 || rate == 0) return std::nullopt;
  return AudioFacts{channels, rate};
}

// DTS's core frame header (ETSI TS 102 114, 5.3.1): AMODE's channels and SFREQ's rate. The
// DTS-HD streams open with a core frame too.
std::optional<AudioFacts> readDtsCore(const std::uint8_t* data, std::size_t size) {
  for (std::size_t i = 0; i + 4 < size; ++i) {
    if (data[i] != 0x7F || data[i + 1] != 0xFE || data[i + 2] != 0x80 || data[i + 3] != 0x01) {
      continue;
    }
    BitReader bits(data + i + 4, size - i - 4);
    bits.skip(1 + 5 + 1 + 7 + 14);  // FTYPE, SHORT, CPF, NBLKS, FSIZE
    const std::uint32_t amode = bits.bits(6);
    const std::uint32_t sfreq = bits.bits(4);
    bits.skip(5 + 1 + 1 + 1 + 1 + 1);  // RATE, FixedBit, DYNF, TIMEF, AUXF, HDCD
    bits.skip(3 + 1 + 1);              // EXT_AUDIO_ID, EXT_AUDIO, ASPF
    const std::uint32_t lff = bits.bits(2);
    constexpr int kChannels[10] = {1, 2, 2, 2, 2, 3, 3, 4, 4, 5};
    constexpr int kRates[16] = {0,     8000, 16000, 32000, 0,     0,     11025, 22050,
                                44100, 0,    0,     12000, 24000, 48000, 0,     0};
    if (bits.overrun() || amode >= 10 || kRates[sfreq] == 0) return std::nullopt;
    return AudioFacts{kChannels[amode] + (lff != 0 ? 1 : 0), kRates[sfreq]};
  }
  return std::nullopt;
}

// TrueHD's major sync (0xF8726FBA) and its format info, as FFmpeg's reader (mlp_parse.c) takes
// it: the sample rate code, then the 6-channel and the 8-channel presentations' speaker maps,
// each bit of which stands for one or two speakers.
std::optional<AudioFacts> readTrueHd(const std::uint8_t* data, std::size_t size) {
  for (std::size_t i = 0; i + 8 < size; ++i) {
    if (data[i] != 0xF8 || data[i + 1] != 0x72 || data[i + 2] != 0x6F || data[i + 3] != 0xBA) {
      continue;
    }
    BitReader bits(data + i + 4, size - i - 4);
    const std::uint32_t rateBits = bits.bits(4);
    bits.skip(4 + 2 + 2);  // reserved, the stereo and 6-channel presentations' modifiers
    const std::uint32_t sixChannelMap = bits.bits(5);
    bits.skip(2);  // the 8-channel presentation's modifier
    const std::uint32_t eightChannelMap = bits.bits(13);
    constexpr int kSpeakers[13] = {2, 1, 1, 2, 2, 2, 2, 1, 1, 2, 2, 1, 1};
    auto channelsOf = [&](std::uint32_t map, int width) {
      int channels = 0;
      for (int bit = 0; bit < width; ++bit) {
        if (map & (1u << bit)) channels += kSpeakers[bit];
      }
      return channels;
    };
    const int channels =
        eightChannelMap != 0 ? channelsOf(eightChannelMap, 13) : channelsOf(sixChannelMap, 5);
    // 0 to 2: 48, 96 and 192 kHz; 8 to 10: 44.1, 88.2 and 176.4 kHz.
    const int base = (rateBits & 8) ? 44100 : 48000;
    if (bits.overrun() || (rateBits & 7) > 2 || channels == 0) return std::nullopt;
    return AudioFacts{channels, base << (rateBits & 7)};
  }
  return std::nullopt;
}

}  // namespace

std::optional<AudioFacts> readAudioFacts(std::uint8_t codingType, const std::uint8_t* data,
                                         std::size_t size) {
  switch (codingType) {
    case coding::kAc3:
    case coding::kEac3:
      return readDolbyDigital(data, size);
    case coding::kLpcm:
      return readBluRayLpcm(data, size);
    case coding::kTrueHd:
      return readTrueHd(data, size);
    case coding::kDts:
    case coding::kDtsHd:
    case coding::kDtsHdMaster:
      return readDtsCore(data, size);
    default:
      return std::nullopt;
  }
}

}  // namespace orvelane::disc
