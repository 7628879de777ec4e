// SPDX-License-Identifier: MIT
#include <algorithm>
#include <atomic>
#include <mutex>
#include <numeric>
#include <thread>

#include "orvelane/media/film_reader.h"

namespace orvelane::media {

namespace {

// Measuring a film is mostly libavformat's parsing, which a second core doubles; more readers
// than two only contend for the disc.
constexpr unsigned kMostReaders = 2;

// How far each film has come, told to the caller as one share of them all.
class SharedProgress {
 public:
  SharedProgress(std::size_t films, const Progress& progress)
      : done_(films, 0.0), progress_(progress) {}

  template <class Call>
  void whileHeld(const Call& call) {
    const std::lock_guard lock(mutex_);
    call();
  }

  bool operator()(std::size_t film, double done) {
    const std::lock_guard lock(mutex_);
    done_[film] = done;
    if (!progress_) return true;
    const double all = std::accumulate(done_.begin(), done_.end(), 0.0);
    return progress_(all / static_cast<double>(done_.size()));
  }

 private:
  std::mutex mutex_;
  std::vector<double> done_;
  const Progress& progress_;
};

}  // namespace

std::vector<FilmReading> readFilms(const std::vector<std::string>& paths, Wanted wanted,
                                   const Progress& progress, const FilmReader& readOne,
                                   const std::function<void(std::size_t film)>& begun) {
  std::vector<FilmReading> readings(paths.size(), FilmReading{std::nullopt, {}, true});
  SharedProgress shared(paths.size(), progress);
  std::atomic<std::size_t> next = 0;
  std::atomic<bool> stop = false;
  const auto work = [&] {
    for (std::size_t film = 0; !stop && (film = next++) < paths.size();) {
      FilmReading& reading = readings[film];
      if (begun) shared.whileHeld([&] { begun(film); });
      try {
        reading = readOne(paths[film], wanted,
                          [&shared, film](double done) { return shared(film, done); });
      } catch (const std::exception& error) {
        reading = {std::nullopt, paths[film] + ": " + error.what(), false};
      }
      if (!reading.facts || !shared(film, 1.0)) stop = true;
    }
  };
  const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
  const auto readers = std::min<std::size_t>({paths.size(), cores, kMostReaders});
  std::vector<std::jthread> others;
  for (std::size_t i = 1; i < readers; ++i)
    others.emplace_back(work);
  work();
  return readings;
}

}  // namespace orvelane::media
