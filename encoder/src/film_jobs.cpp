// SPDX-License-Identifier: MIT
#include "orvelane/encoder/film_jobs.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

namespace orvelane::encoder {

std::optional<Stop> runJobs(std::size_t count, int jobs,
                            const std::function<std::optional<Stop>(std::size_t)>& job,
                            const std::function<void()>& abandon) {
  if (jobs <= 1 || count <= 1) {
    for (std::size_t i = 0; i < count; ++i)
      if (auto stop = job(i)) return stop;
    return std::nullopt;
  }
  std::atomic<std::size_t> next = 0;
  std::mutex stopped;
  std::optional<Stop> first;
  auto worker = [&] {
    for (;;) {
      {
        const std::lock_guard lock(stopped);
        if (first) return;
      }
      const std::size_t i = next++;
      if (i >= count) return;
      auto stop = job(i);
      if (!stop) continue;
      bool firstToStop = false;
      {
        const std::lock_guard lock(stopped);
        if (!first) {
          first = std::move(stop);
          firstToStop = true;
        }
      }
      if (firstToStop && abandon) abandon();
      return;
    }
  };
  std::vector<std::jthread> workers;
  const auto threads = std::min(count, static_cast<std::size_t>(jobs));
  for (std::size_t i = 0; i < threads; ++i)
    workers.emplace_back(worker);
  workers.clear();  // joined
  return first;
}

}  // namespace orvelane::encoder
