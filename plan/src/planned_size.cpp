// SPDX-License-Identifier: MIT
#include "orvelane/plan/planned_size.h"

#include "orvelane/disc_bytes.h"

namespace orvelane::plan {

namespace {

using boost::multiprecision::cpp_int;

// Kilobits exactly, as numerator / 2^shift: the video bitrate is a binary fraction, and every
// other figure is whole, so no sum of them is ever rounded.
struct ExactKilobits {
  cpp_int numerator;
  unsigned shift = 0;
};

ExactKilobits exactKilobits(const BinaryValue& video, const SizePart& part) {
  cpp_int videoKilobits = cpp_int(video.significand) * part.videoSeconds;
  if (video.negative) videoKilobits = -videoKilobits;
  cpp_int other(part.otherKilobits);
  if (video.exponent >= 0) return {(videoKilobits << video.exponent) + other, 0};
  const auto shift = static_cast<unsigned>(-video.exponent);
  return {videoKilobits + (other << shift), shift};
}

// To the nearest whole kilobit, a half going up.
Int128 nearest(const ExactKilobits& kilobits) {
  if (kilobits.shift == 0) return Int128(kilobits.numerator);
  const cpp_int half = cpp_int(1) << (kilobits.shift - 1);
  return Int128((kilobits.numerator + half) >> kilobits.shift);
}

}  // namespace

PlannedSize plannedSize(std::span<const SizePart> films, const Extended& videoKbps,
                        const Int128& discByteCount) {
  const BinaryValue video = binaryValue(videoKbps);
  PlannedSize size;
  size.discBytes = discByteCount;
  cpp_int exactTotal = 0;  // over 2^shift; every film shares the video's exponent
  unsigned shift = 0;
  for (const SizePart& film : films) {
    const ExactKilobits kilobits = exactKilobits(video, film);
    exactTotal += kilobits.numerator;
    shift = kilobits.shift;
    size.parts.push_back(nearest(kilobits) * kBytesPerKilobit);
    size.bytes += size.parts.back();
  }
  size.fits = exactTotal * kBytesPerKilobit <= cpp_int(size.discBytes) << shift &&
              size.bytes <= size.discBytes;
  size.mebibytes = Wide(size.bytes) / kBytesPerMegabyte;
  if (size.discBytes > 0) size.percentOfDisc = percentOf(size.bytes, size.discBytes);
  return size;
}

SizePart wholeFilm(const BitrateInputs& in, const BitrateBreakdown<Extended>& b) {
  Int128 other = (Int128(in.audioKbps) + in.overheadKbps) * b.runningTime;
  if (b.creditsCounted) other += Int128(in.creditsKbps) * b.creditsLength;
  return {b.mainDuration, other};
}

PlannedSize plannedSize(const BitrateInputs& in, const BitrateBreakdown<Extended>& b,
                        const Extended& videoKbps) {
  const SizePart film = wholeFilm(in, b);
  return plannedSize(std::span(&film, 1), videoKbps, discBytes(in.discMegabytes));
}

}  // namespace orvelane::plan
