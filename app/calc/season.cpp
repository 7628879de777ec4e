// SPDX-License-Identifier: MIT
#include "season.h"

#include <limits>

#include "muxed_film.h"
#include "orvelane/result_text.h"
#include "orvelane/running_time.h"

namespace orvelane::calc {

namespace {

std::vector<SizePart> sizeParts(std::span<const PlanFilm> films, const PlanValues& values,
                                bool creditsCounted) {
  std::vector<SizePart> parts;
  for (const PlanFilm& film : films) {
    const std::int64_t credits = creditsCounted ? film.creditsSeconds : 0;
    Int128 other = (Int128(film.audioKbps) + values.overheadKbps) * film.runningSeconds;
    other += Int128(values.creditsKbps) * credits;
    parts.push_back({film.runningSeconds - credits, other});
  }
  return parts;
}

}  // namespace

BitrateInputs planInputs(std::span<const PlanFilm> films, const PlanValues& values) {
  std::int64_t running = 0, credits = 0;
  std::vector<TimedBitrate> audio;
  for (const PlanFilm& film : films) {
    running += film.runningSeconds;
    credits += film.creditsSeconds;
    audio.push_back({film.audioKbps, film.runningSeconds});
  }
  BitrateInputs in;
  in.discMegabytes = values.discMegabytes;
  in.overheadKbps = values.overheadKbps;
  in.creditsKbps = values.creditsKbps;
  in.runningSeconds = running;
  in.creditsSeconds = running - credits;
  in.audioKbps = timeWeightedKbps(audio);
  return in;
}

DiscPlan planDisc(std::span<const PlanFilm> films, const PlanValues& given) {
  PlanValues values = given;
  std::vector<MuxedFilm> muxed;
  const bool largeFile = holdsLargeFiles(given.discMegabytes);
  if (given.container) {
    for (const PlanFilm& film : films)
      muxed.push_back(film.muxed);
    values.overheadKbps =
        settledOverheadKbps(*given.container, muxed, largeFile, [&](std::int64_t overhead) {
          PlanValues at = given;
          at.overheadKbps = overhead;
          return rationalOf(computeBitrate<Extended>(planInputs(films, at)).result);
        });
  }
  DiscPlan plan;
  plan.in = planInputs(films, values);
  plan.breakdown = computeBitrate<Extended>(plan.in);
  const Extended kbps =
      values.integer ? Extended(floor(plan.breakdown.result)) : plan.breakdown.result;
  plan.result = {kbps, resultText(binaryValue(kbps), values.separator)};
  if (values.container) {
    plan.container = containerReport(plan.result, *values.container, values.overheadKbps, muxed,
                                     largeFile, values.separator);
    values.overheadKbps = plan.container->heldOverheadKbps;  // what the files will hold
  }
  const std::vector<SizePart> parts = sizeParts(films, values, plan.breakdown.creditsCounted);
  plan.size = plannedSize(parts, kbps, values.discMegabytes);
  for (const SizePart& part : parts)
    plan.otherBytes += part.otherKilobits * kBytesPerKilobit;
  plan.belowTheLeast = kbps < values.minVideoKbps;
  return plan;
}

std::optional<DiscStarts> splitOntoDiscs(std::span<const PlanFilm> films,
                                         const PlanValues& values) {
  const std::size_t n = films.size();
  // The bitrate of films [first, end) on one disc, where they fit it.
  std::vector<std::vector<std::optional<Extended>>> bitrate(n);
  const Int128 discKilobits = Int128(values.discMegabytes) * kBytesPerMegabyte / kBytesPerKilobit;
  // A container's overhead is settled per disc: only the audio is known to be there.
  const std::int64_t leastOverhead = values.container ? 0 : values.overheadKbps;
  for (std::size_t first = 0; first < n; ++first) {
    bitrate[first].resize(n + 1);
    Int128 fixedKilobits = 0;
    for (std::size_t end = first + 1; end <= n; ++end) {
      const PlanFilm& last = films[end - 1];
      fixedKilobits += (Int128(last.audioKbps) + leastOverhead) * last.runningSeconds;
      if (fixedKilobits > discKilobits) break;  // audio and overhead alone fill the disc
      const DiscPlan plan = planDisc(films.subspan(first, end - first), values);
      if (plan.fits()) bitrate[first][end] = plan.result.kbps;
    }
  }
  // best[k][end]: the highest lowest bitrate of films [0, end) on k discs, and where the last
  // disc starts.
  struct Best {
    std::optional<Extended> lowest;
    std::size_t lastStart = 0;
  };
  std::vector<std::vector<Best>> best(n + 1, std::vector<Best>(n + 1));
  best[0][0].lowest = std::numeric_limits<double>::infinity();
  for (std::size_t discs = 1; discs <= n; ++discs) {
    for (std::size_t end = 1; end <= n; ++end) {
      for (std::size_t start = discs - 1; start < end; ++start) {
        const auto& before = best[discs - 1][start].lowest;
        const auto& here = bitrate[start][end];
        if (!before || !here) continue;
        const Extended lowest = *before < *here ? *before : *here;
        Best& into = best[discs][end];
        if (!into.lowest || lowest > *into.lowest) into = {lowest, start};
      }
    }
    if (best[discs][n].lowest) {
      DiscStarts starts(discs);
      for (std::size_t end = n, k = discs; k > 0; end = starts[k - 1], --k)
        starts[k - 1] = best[k][end].lastStart;
      return starts;
    }
  }
  return std::nullopt;
}

}  // namespace orvelane::calc
