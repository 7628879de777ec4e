// SPDX-License-Identifier: MIT
#include "orvelane/plan/encode_check.h"

#include <filesystem>
#include <system_error>

#include "disc_in_bytes.h"
#include "orvelane/disc_bytes.h"
#include "orvelane/plan/disc_filesystem.h"

namespace orvelane::plan {

namespace {

// What a second encode at kbps makes of one file: its other bytes as written, the container's
// own grown or shrunk with the video as its model has it, and the credits at their bitrate.
struct Rewritten {
  Rational otherBytes;    // all but the video, as written
  Rational writtenKbps;   // its video as written, over its span
  Rational creditsBytes;  // the credits' video at their bitrate
  Rational mainSeconds;
  const PlanFilm* film;
};

}  // namespace

std::variant<std::vector<EncodedFile>, UnreadableFile> encodedFiles(
    const std::vector<std::string>& paths) {
  std::vector<EncodedFile> files;
  for (const std::string& path : paths) {
    std::error_code error;
    const std::filesystem::path file(std::u8string(path.begin(), path.end()));
    const std::filesystem::file_status status = std::filesystem::status(file, error);
    if (status.type() == std::filesystem::file_type::not_found)
      return UnreadableFile{path, UnreadableFile::Why::Missing, {}};
    if (error) return UnreadableFile{path, UnreadableFile::Why::SystemError, error.message()};
    if (!std::filesystem::is_regular_file(status))
      return UnreadableFile{path, UnreadableFile::Why::NotARegularFile, {}};
    const std::uintmax_t bytes = std::filesystem::file_size(file, error);
    if (error) return UnreadableFile{path, UnreadableFile::Why::SystemError, error.message()};
    files.push_back({path, Int128(bytes), std::nullopt, 0, std::nullopt});
  }
  return files;
}

namespace {

// Each film's video at the fill, over its span, scaled by how far its encoder missed what it was
// asked for: an encoder that wrote 1 % more than asked is asked for 1 % less. x264's miss holds
// near the rate it was measured at, not at twice it (asked for twice the fill, it wrote 2 % less
// than asked; at the fill, 0.2 %): an ask further off than x264's largest measured misses is
// left uncorrected.
std::vector<std::optional<Result>> correctedAsks(std::span<const Rewritten> rewritten,
                                                 std::span<const EncodedFile> files,
                                                 const Rational& fillKbps,
                                                 const std::optional<PlayerLimit>& limit,
                                                 const PlanValues& values) {
  std::vector<std::optional<Result>> asks;
  for (std::size_t i = 0; i < rewritten.size(); ++i) {
    const Rewritten& one = rewritten[i];
    const auto& asked = files[i].askedKbps;
    if (!asked || *asked <= 0 || one.writtenKbps <= 0) {
      asks.emplace_back();
      continue;
    }
    const Rational average =
        spanVideoKbps(fillKbps, one.mainSeconds, one.creditsBytes, spanOf(*one.film));
    const Rational off = Rational(*asked) / average;
    if (off < Rational(4, 5) || off > Rational(5, 4)) {
      asks.emplace_back();
      continue;
    }
    Rational ask = average * Rational(*asked) / one.writtenKbps;
    if (limit) ask = std::min(ask, Rational(limit->maxrateKbps));
    asks.push_back(encodedResult(extendedAtMost(ask), values.integer, values.separator));
  }
  return asks;
}

}  // namespace

std::variant<EncodeCheck, NoVideoToCorrect> checkEncode(std::vector<EncodedFile> files,
                                                        std::span<const PlanFilm> films,
                                                        const PlanValues& values,
                                                        const std::optional<PlayerLimit>& limit) {
  EncodeCheck check;
  check.files = std::move(files);
  for (const EncodedFile& file : check.files)
    check.bytes += file.bytes;
  check.discBytes = discBytesOf(values);
  if (films.empty()) return check;
  // What the next round is aimed by, which may be more than the disc's own bytes are now.
  Int128 aimedOwn = 0;
  if (values.container) {
    std::vector<Int128> sizes;
    for (const EncodedFile& file : check.files)
      sizes.push_back(file.bytes);
    check.discOwn = discOwnBytesOf(values.discFormat, *values.container, films, sizes);
    check.bytes += check.discOwn.total();
    aimedOwn = discOwnBytesToAim(values.discFormat, *values.container, films, sizes).total();
  }

  EncodeCheck::SecondEncode second;
  std::vector<Rewritten> rewritten;
  Rational mainSeconds = 0;
  for (std::size_t i = 0; i < check.files.size() && i < films.size(); ++i) {
    const EncodedFile& file = check.files[i];
    if (!file.weight || file.weight->videoPackets == 0) return NoVideoToCorrect{file.path, false};
    if (file.weight->videoPackets < 2) return NoVideoToCorrect{file.path, true};
    const PlanFilm& film = films[i];
    const Rational span =
        file.spanMicroseconds > 0 ? Rational(file.spanMicroseconds, 1'000'000) : spanOf(film);
    const Rational credits = creditsOf(film, values);
    Rewritten one{rationalOf(file.bytes) - file.weight->videoBytes,
                  Rational(file.weight->videoBytes) / kBytesPerKilobit / span,
                  Rational(values.creditsKbps) * kBytesPerKilobit * credits, spanOf(film) - credits,
                  &film};
    second.writtenKbps.push_back(one.writtenKbps);
    second.writtenVideoBytes += file.weight->videoBytes;
    second.otherBytes += file.bytes - file.weight->videoBytes;
    mainSeconds += one.mainSeconds;
    rewritten.push_back(one);
  }
  second.targetBytes = check.discBytes - rateControlMarginBytes(check.discBytes) - aimedOwn;
  const bool largeFile = holdsLargeFiles(values.discMegabytes);
  const auto others = [&](const Rational& kbps) {
    Rational bytes = 0;
    for (const Rewritten& one : rewritten) {
      bytes += one.otherBytes + one.creditsBytes;
      if (values.container) {
        const MuxedFilm& muxed = one.film->muxed;
        const Rational span = spanOf(*one.film);
        // Against the video as written over the whole span, the credits' too.
        const Rational average = spanVideoKbps(kbps, one.mainSeconds, one.creditsBytes, span);
        bytes += containerBytes(*values.container, muxed, average, largeFile).over(span) -
                 containerBytes(*values.container, muxed, one.writtenKbps, largeFile).over(span);
      }
    }
    return bytes;
  };
  const Rational kbps = mainSeconds > 0 ? largestFitting(mainSeconds * kBytesPerKilobit, others,
                                                         rationalOf(second.targetBytes))
                                        : Rational(0);
  if (kbps > 0) {
    Result result = encodedResult(extendedAtMost(kbps), values.integer, values.separator);
    // Held where the plan's players hold it.
    if (limit && result.kbps > Extended(limit->maxrateKbps)) {
      second.heldToKbps = limit->maxrateKbps;
      result = shownResult(Extended(*second.heldToKbps), values.separator);
    }
    second.kbps = result;
    second.askKbps = correctedAsks(rewritten, check.files, kbps, limit, values);
  }
  check.second = second;
  return check;
}

}  // namespace orvelane::plan
