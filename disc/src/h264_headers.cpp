// SPDX-License-Identifier: MIT
#include "h264_headers.h"

#include <vector>

#include "bit_reader.h"

// The syntax read here is H.264's (ITU-T H.264, 7.3.2.1 and E.1.1); only the fields before the
// size, the aspect and the timing are walked, and the rest of the set is left unread.
namespace orvelane::disc {
namespace {

constexpr int kSliceNal = 1;
constexpr int kIdrSliceNal = 5;
constexpr int kSeiNal = 6;
constexpr int kSequenceParameterSetNal = 7;
constexpr int kRecoveryPointSei = 6;

void skipScalingList(BitReader& bits, int size) {
  int last = 8, next = 8;
  for (int j = 0; j < size; ++j) {
    if (next != 0) next = (last + bits.signedGolomb() + 256) % 256;
    last = next == 0 ? last : next;
  }
}

// Table E-1's sample aspects for aspect_ratio_idc 1 to 16.
constexpr std::uint32_t kSampleAspects[][2] = {
    {1, 1},   {12, 11}, {10, 11}, {16, 11}, {40, 33},  {24, 11}, {20, 11}, {32, 11},
    {80, 33}, {18, 11}, {15, 11}, {64, 33}, {160, 99}, {4, 3},   {3, 2},   {2, 1}};

void readVui(BitReader& bits, SequenceFacts& facts) {
  if (bits.bit()) {  // aspect_ratio_info_present_flag
    const std::uint32_t idc = bits.bits(8);
    if (idc == 255) {
      facts.sampleAspectWidth = bits.bits(16);
      facts.sampleAspectHeight = bits.bits(16);
    } else if (idc >= 1 && idc <= 16) {
      facts.sampleAspectWidth = kSampleAspects[idc - 1][0];
      facts.sampleAspectHeight = kSampleAspects[idc - 1][1];
    }
  }
  if (bits.bit()) bits.skip(1);     // overscan_info_present_flag, overscan_appropriate_flag
  if (bits.bit()) {                 // video_signal_type_present_flag
    bits.skip(4);                   // video_format, video_full_range_flag
    if (bits.bit()) bits.skip(24);  // colour_description_present_flag
  }
  if (bits.bit()) {  // chroma_loc_info_present_flag
    bits.unsignedGolomb();
    bits.unsignedGolomb();
  }
  if (bits.bit()) {  // timing_info_present_flag
    const std::uint32_t unitsInTick = bits.bits(32);
    const std::uint32_t timeScale = bits.bits(32);
    if (unitsInTick != 0 && !bits.overrun()) {
      facts.rateNumerator = timeScale;
      facts.rateDenominator = 2 * unitsInTick;
    }
  }
}

std::optional<SequenceFacts> readSequenceParameterSet(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::uint8_t> rbsp = withoutEmulationPrevention(data, size);
  BitReader bits(rbsp.data(), rbsp.size());
  const std::uint32_t profile = bits.bits(8);
  bits.skip(16);          // constraint flags, level_idc
  bits.unsignedGolomb();  // seq_parameter_set_id
  std::uint32_t chromaFormat = 1;
  if (profile == 100 || profile == 110 || profile == 122 || profile == 244 || profile == 44 ||
      profile == 83 || profile == 86 || profile == 118 || profile == 128 || profile == 138 ||
      profile == 139 || profile == 134 || profile == 135) {
    chromaFormat = bits.unsignedGolomb();
    if (chromaFormat == 3) bits.skip(1);  // separate_colour_plane_flag
    bits.unsignedGolomb();                // bit_depth_luma_minus8
    bits.unsignedGolomb();                // bit_depth_chroma_minus8
    bits.skip(1);                         // qpprime_y_zero_transform_bypass_flag
    if (bits.bit()) {                     // seq_scaling_matrix_present_flag
      for (int i = 0; i < (chromaFormat == 3 ? 12 : 8); ++i) {
        if (bits.bit()) skipScalingList(bits, i < 6 ? 16 : 64);
      }
    }
  }
  bits.unsignedGolomb();  // log2_max_frame_num_minus4
  const std::uint32_t pocType = bits.unsignedGolomb();
  if (pocType == 0) {
    bits.unsignedGolomb();
  } else if (pocType == 1) {
    bits.skip(1);
    bits.signedGolomb();
    bits.signedGolomb();
    const std::uint32_t cycle = bits.unsignedGolomb();
    for (std::uint32_t i = 0; i < cycle && !bits.overrun(); ++i)
      bits.signedGolomb();
  }
  bits.unsignedGolomb();  // max_num_ref_frames
  bits.skip(1);           // gaps_in_frame_num_value_allowed_flag
  const std::uint32_t widthInMbs = bits.unsignedGolomb() + 1;
  const std::uint32_t heightInMapUnits = bits.unsignedGolomb() + 1;
  const bool frameMbsOnly = bits.bit() != 0;
  if (!frameMbsOnly) bits.skip(1);  // mb_adaptive_frame_field_flag
  bits.skip(1);                     // direct_8x8_inference_flag
  std::uint32_t cropLeft = 0, cropRight = 0, cropTop = 0, cropBottom = 0;
  if (bits.bit()) {
    cropLeft = bits.unsignedGolomb();
    cropRight = bits.unsignedGolomb();
    cropTop = bits.unsignedGolomb();
    cropBottom = bits.unsignedGolomb();
  }
  SequenceFacts facts;
  const std::uint32_t cropUnitX = chromaFormat == 0 || chromaFormat == 3 ? 1 : 2;
  const std::uint32_t cropUnitY = (chromaFormat == 1 ? 2 : 1) * (frameMbsOnly ? 1 : 2);
  facts.width = static_cast<int>(widthInMbs * 16 - cropUnitX * (cropLeft + cropRight));
  facts.height = static_cast<int>((frameMbsOnly ? 1 : 2) * heightInMapUnits * 16 -
                                  cropUnitY * (cropTop + cropBottom));
  facts.interlaced = !frameMbsOnly;
  if (bits.bit()) readVui(bits, facts);  // vui_parameters_present_flag
  if (bits.overrun() || facts.width <= 0 || facts.height <= 0) return std::nullopt;
  return facts;
}

// Whether an SEI NAL unit holds a recovery point among its messages.
bool holdsRecoveryPoint(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::uint8_t> rbsp = withoutEmulationPrevention(data, size);
  std::size_t at = 0;
  while (at < rbsp.size() && rbsp[at] != 0x80) {  // 0x80: rbsp_trailing_bits
    std::uint32_t type = 0, length = 0;
    while (at < rbsp.size() && rbsp[at] == 0xFF)
      type += rbsp[at++];
    if (at >= rbsp.size()) break;
    type += rbsp[at++];
    while (at < rbsp.size() && rbsp[at] == 0xFF)
      length += rbsp[at++];
    if (at >= rbsp.size()) break;
    length += rbsp[at++];
    if (type == kRecoveryPointSei) return true;
    at += length;
  }
  return false;
}

}  // namespace

AccessUnitFacts readAccessUnit(const std::uint8_t* data, std::size_t size) {
  AccessUnitFacts facts;
  bool recoveryPoint = false;
  std::size_t at = 0;
  // Each NAL unit runs from after its start code (00 00 01) to the next start code.
  auto nextStart = [&](std::size_t from) {
    for (std::size_t i = from; i + 2 < size; ++i) {
      if (data[i] == 0 && data[i + 1] == 0 && data[i + 2] == 1) return i;
    }
    return size;
  };
  at = nextStart(0);
  while (at < size) {
    const std::size_t begin = at + 3;
    std::size_t end = nextStart(begin);
    at = end;
    while (end > begin && data[end - 1] == 0)
      --end;  // a four-byte start code's leading zero
    if (begin >= end) continue;
    const int type = data[begin] & 0x1F;
    if (type == kSequenceParameterSetNal) {
      facts.sequence = readSequenceParameterSet(data + begin + 1, end - begin - 1);
    } else if (type == kSeiNal) {
      recoveryPoint = recoveryPoint || holdsRecoveryPoint(data + begin + 1, end - begin - 1);
    } else if (type == kIdrSliceNal) {
      facts.randomAccess = true;
      break;
    } else if (type == kSliceNal) {
      facts.randomAccess = recoveryPoint;
      break;
    }
  }
  return facts;
}

}  // namespace orvelane::disc
