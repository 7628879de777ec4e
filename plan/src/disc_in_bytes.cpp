// SPDX-License-Identifier: MIT
#include "disc_in_bytes.h"

#include <algorithm>

#include "orvelane/disc_bytes.h"
#include "orvelane/plan/disc_filesystem.h"
#include "orvelane/plan/plan_inputs.h"

namespace orvelane::plan {

namespace {

Int128 bytesUp(const Rational& bytes) {
  return Int128(ceilOf(bytes));
}

Rational kbpsOver(const Int128& bytes, const Rational& seconds) {
  return seconds > 0 ? rationalOf(bytes) / kBytesPerKilobit / seconds : Rational(0);
}

// The audio and subtitles kept: each stream's packets where they were counted, else its bitrate
// over the span.
Int128 streamBytes(const MuxedFilm& muxed, const Rational& span) {
  Int128 bytes = 0;
  for (const auto* streams : {&muxed.audio, &muxed.subtitles}) {
    for (const StreamRate& stream : *streams)
      bytes +=
          stream.bytes ? Int128(*stream.bytes) : bytesUp(stream.kbps * kBytesPerKilobit * span);
  }
  return bytes;
}

Rational streamKbps(const MuxedFilm& muxed) {
  Rational kbps = 0;
  for (const auto* streams : {&muxed.audio, &muxed.subtitles}) {
    for (const StreamRate& stream : *streams)
      kbps += stream.kbps;
  }
  return kbps;
}

// What a film weighs but for its main part's video, which the plan solves for.
struct FixedPart {
  const PlanFilm* film;
  FilmBytes bytes;  // all but mainVideo and container
};

// The fastest whole video bitrate at which the film's multiplex stays within the players': its
// video, its other streams and the container's bytes every second, with the muxer's room left.
std::int64_t maxrateFor(Container container, const MuxedFilm& muxed, const FormatCeiling& ceiling,
                        bool largeFile) {
  const Rational others = streamKbps(muxed);
  const auto within = [&](std::int64_t video) {
    const Rational packets = containerBytes(container, muxed, Rational(video), largeFile).perSecond;
    const ContainerRow& row = rowOf(container);
    return Rational(video) + others + packets / kBytesPerKilobit <=
           ceiling.multiplexKbps - row.muxRateBelowCeilingKbps - row.muxerRoomKbps;
  };
  std::int64_t low = 0;  // within, or none is
  std::int64_t high = ceiling.videoKbps;
  if (!within(0)) return 0;
  while (low < high) {
    const std::int64_t middle = low + (high - low + 1) / 2;
    if (within(middle)) {
      low = middle;
    } else {
      high = middle - 1;
    }
  }
  return low;
}

// The container's own bytes in one film, at its video's bitrate over the span: the main part's
// at kbps and the credits' at theirs. The model grows with the video's bytes, not its peak.
Int128 containerBytesIn(const FixedPart& part, Container container, const Rational& kbps,
                        bool largeFile) {
  const FilmBytes& bytes = part.bytes;
  const Rational average =
      spanVideoKbps(kbps, bytes.mainSeconds(), rationalOf(bytes.creditsVideo), bytes.spanSeconds);
  return bytesUp(
      containerBytes(container, part.film->muxed, average, largeFile).over(bytes.spanSeconds));
}

// Each film's bytes with its main part's video at kbps.
void weighAt(const Rational& kbps, Container container, bool largeFile,
             std::vector<FixedPart>& parts, BytePlan& plan) {
  plan.films.clear();
  plan.totalBytes = 0;
  Int128 video = 0;
  Rational seconds = 0;
  for (FixedPart& part : parts) {
    FilmBytes bytes = part.bytes;
    bytes.mainVideo = bytesUp(kbps * kBytesPerKilobit * bytes.mainSeconds());
    bytes.container = containerBytesIn(part, container, kbps, largeFile);
    plan.totalBytes += bytes.total();
    video += bytes.mainVideo + bytes.creditsVideo;
    seconds += bytes.spanSeconds;
    plan.films.push_back(bytes);
  }
  plan.averageKbps = kbpsOver(video, seconds);
}

PlannedSize plannedSizeOf(const BytePlan& plan) {
  PlannedSize size;
  size.discBytes = plan.discBytes;
  // The disc's own bytes beside the files: the image's.
  size.bytes = plan.totalBytes + plan.discOwn.total();
  for (const FilmBytes& film : plan.films)
    size.parts.push_back(film.total());
  size.fits = size.bytes <= size.discBytes;
  size.mebibytes = Wide(size.bytes) / kBytesPerMegabyte;
  if (size.discBytes > 0) size.percentOfDisc = percentOf(size.bytes, size.discBytes);
  return size;
}

}  // namespace

std::optional<PlayerLimit> playerLimitOf(std::span<const PlanFilm> films,
                                         const PlanValues& values) {
  const auto ceiling = values.container ? ceilingOf(*values.container) : std::nullopt;
  if (!ceiling) return std::nullopt;
  const bool largeFile = holdsLargeFiles(values.discMegabytes);
  PlayerLimit limit{*ceiling, ceiling->videoKbps, false, std::nullopt};
  for (const PlanFilm& film : films) {
    const std::int64_t maxrate = maxrateFor(*values.container, film.muxed, *ceiling, largeFile);
    if (maxrate < limit.maxrateKbps) {
      limit.maxrateKbps = maxrate;
      limit.byMultiplex = true;
    }
  }
  return limit;
}

Rational spanVideoKbps(const Rational& kbps, const Rational& mainSeconds,
                       const Rational& creditsBytes, const Rational& spanSeconds) {
  if (spanSeconds <= 0) return kbps;
  return (kbps * mainSeconds + creditsBytes / kBytesPerKilobit) / spanSeconds;
}

Rational spanOf(const PlanFilm& film) {
  if (film.spanMicroseconds > 0) return Rational(film.spanMicroseconds, 1'000'000);
  return Rational(film.runningSeconds);
}

Rational creditsOf(const PlanFilm& film, const PlanValues& values) {
  // Credits at no bitrate of their own are the main part's, as the window counts them.
  if (values.creditsKbps <= 0) return 0;
  const Rational span = spanOf(film);
  const Rational credits =
      film.creditsStartSeconds ? span - *film.creditsStartSeconds : Rational(film.creditsSeconds);
  return std::clamp(credits, Rational(0), span);
}

DiscPlan planDiscInBytes(std::span<const PlanFilm> films, const PlanValues& values) {
  const Container container = *values.container;
  const bool largeFile = holdsLargeFiles(values.discMegabytes);
  BytePlan bytes;
  bytes.discBytes = discBytesOf(values);
  bytes.marginBytes = rateControlMarginBytes(bytes.discBytes);
  bytes.discFormat = values.discFormat;
  bytes.discOwn = plannedDiscOwnBytes(values.discFormat, container, films, bytes.discBytes);
  std::vector<FixedPart> parts;
  Rational mainSeconds = 0;
  Int128 fixed = 0;
  for (const PlanFilm& film : films) {
    FixedPart& part = parts.emplace_back(FixedPart{&film, {}});
    part.bytes.spanSeconds = spanOf(film);
    part.bytes.creditsSeconds = creditsOf(film, values);
    part.bytes.creditsVideo =
        bytesUp(Rational(values.creditsKbps) * kBytesPerKilobit * part.bytes.creditsSeconds);
    part.bytes.streams = streamBytes(film.muxed, part.bytes.spanSeconds);
    mainSeconds += part.bytes.mainSeconds();
    fixed += part.bytes.creditsVideo + part.bytes.streams;
  }
  const auto others = [&](const Rational& kbps) {
    Int128 total = fixed;
    for (const FixedPart& part : parts)
      total += containerBytesIn(part, container, kbps, largeFile);
    return rationalOf(total);
  };
  // Each film's video is rounded up to a whole byte: a byte each is kept for it.
  const Rational target = rationalOf(bytes.targetBytes() - static_cast<std::int64_t>(parts.size()));
  bytes.fillKbps = mainSeconds > 0 ? largestFitting(mainSeconds * kBytesPerKilobit, others, target)
                                   : Rational(0);
  DiscPlan plan;
  plan.result = encodedResult(extendedAtMost(bytes.fillKbps), values.integer, values.separator);
  bytes.limit = playerLimitOf(films, values);
  if (bytes.limit && plan.result.kbps > Extended(bytes.limit->maxrateKbps)) {
    bytes.limit->roomKbps = plan.result.kbps;
    plan.result = shownResult(Extended(bytes.limit->maxrateKbps), values.separator);
  }
  plan.belowTheLeast = plan.result.kbps < values.minVideoKbps;
  // Where nothing fits, the sizes are those at the least video bitrate: what the disc lacks.
  const Rational weighed =
      plan.belowTheLeast ? Rational(values.minVideoKbps) : rationalOf(plan.result.kbps);
  weighAt(weighed, container, largeFile, parts, bytes);
  if (mainSeconds > 0 && values.creditsKbps > 0 && weighed > 0 &&
      std::ranges::any_of(bytes.films,
                          [](const FilmBytes& film) { return film.creditsSeconds > 0; }))
    bytes.creditsRatio = Rational(values.creditsKbps) / weighed;
  plan.size = plannedSizeOf(bytes);
  Int128 video = 0;
  Rational span = 0;
  Int128 containerTotal = 0;
  for (const FilmBytes& film : bytes.films) {
    video += film.mainVideo;
    span += film.spanSeconds;
    containerTotal += film.container;
  }
  plan.otherBytes = plan.size.bytes - video;
  // The window's calculation with the container's bytes as an overhead: what the window would
  // show, which keeps its own margin.
  const auto overhead = static_cast<std::int64_t>(bytesUp(kbpsOver(containerTotal, span)));
  PlanValues typed = values;
  typed.overheadKbps = overhead;
  plan.in = planInputs(films, typed);
  plan.breakdown = computeBitrate<Extended>(plan.in);
  ContainerReport report{container, overhead, {}, {}};
  if (bytes.limit && bytes.limit->roomKbps) {
    report.cappedAt = bytes.limit->ceiling;
    report.uncappedText = shownResult(*bytes.limit->roomKbps, values.separator).text;
  }
  plan.container = report;
  plan.bytes = std::move(bytes);
  return plan;
}

}  // namespace orvelane::plan
