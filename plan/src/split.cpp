// SPDX-License-Identifier: MIT
#include "orvelane/plan/split.h"

#include <limits>

#include "orvelane/disc_bytes.h"

namespace orvelane::plan {

std::variant<DiscStarts, const PlanFilm*> splitOrTooBig(std::span<const PlanFilm> films,
                                                        const PlanValues& values) {
  const std::size_t n = films.size();
  // The bitrate of films [first, end) on one disc, where they fit it.
  std::vector<std::vector<std::optional<Extended>>> bitrate(n);
  const Int128 discKilobits = discBytesOf(values) / kBytesPerKilobit;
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
      if (!plan.fits()) break;  // another film would not make room
      bitrate[first][end] = plan.result.kbps;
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
  // Films that each fit a disc alone fit a disc each: a film does not.
  for (std::size_t i = 0; i < n; ++i)
    if (!bitrate[i][i + 1]) return &films[i];
  return nullptr;
}

std::optional<DiscStarts> splitOntoDiscs(std::span<const PlanFilm> films,
                                         const PlanValues& values) {
  auto split = splitOrTooBig(films, values);
  if (auto* starts = std::get_if<DiscStarts>(&split)) return std::move(*starts);
  return std::nullopt;
}

const PlanFilm* firstFilmTooBig(std::span<const PlanFilm> films, const PlanValues& values) {
  for (const PlanFilm& film : films) {
    if (!planDisc(std::span(&film, 1), values).fits()) return &film;
  }
  return nullptr;
}

std::vector<std::span<const PlanFilm>> discsOf(std::span<const PlanFilm> films,
                                               const DiscStarts& starts) {
  std::vector<std::span<const PlanFilm>> discs;
  for (std::size_t i = 0; i < starts.size(); ++i) {
    const std::size_t end = i + 1 < starts.size() ? starts[i + 1] : films.size();
    discs.push_back(films.subspan(starts[i], end - starts[i]));
  }
  return discs;
}

}  // namespace orvelane::plan
