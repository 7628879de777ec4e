// SPDX-License-Identifier: MIT
#include "planned_size.h"

namespace orvelane::calc {

namespace {

constexpr std::int64_t kBytesPerKilobit = 125;
constexpr std::int64_t kBytesPerMegabyte = 1024 * 1024;

}  // namespace

PlannedSize plannedSize(const BitrateInputs& in, const BitrateBreakdown<Extended>& b,
                        const Extended& videoKbps) {
  // Exact: the video bitrate's 64-bit significand times a duration of at most 17 bits, plus
  // whole kilobits below 2^80, stays well within the 166 bits of Wide.
  Wide kilobits = Wide(videoKbps) * b.mainDuration;
  if (b.creditsCounted) kilobits += Wide(Int128(in.creditsKbps) * b.creditsLength);
  kilobits += Wide((Int128(in.audioKbps) + in.overheadKbps) * b.runningTime);

  PlannedSize size;
  size.bytes = Int128(round(kilobits)) * kBytesPerKilobit;
  size.discBytes = Int128(in.discMegabytes) * kBytesPerMegabyte;
  size.fits = kilobits * kBytesPerKilobit <= Wide(size.discBytes);
  size.mebibytes = Wide(size.bytes) / kBytesPerMegabyte;
  if (size.discBytes > 0) size.percentOfDisc = Wide(size.bytes) * 100 / Wide(size.discBytes);
  return size;
}

}  // namespace orvelane::calc
