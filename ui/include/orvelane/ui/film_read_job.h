// SPDX-License-Identifier: MIT
#pragma once

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "orvelane/form1.h"
#include "orvelane/media/film_reader.h"

namespace orvelane::ui {

// Films read for a window without blocking it, whatever the toolkit: the read runs on a thread of
// its own (two films at once where there are the cores for it, see media::readFilms), and tells the
// window how far it has come and when it is over; the window, on its own thread, then calls
// finish(), which puts the films' figures into the form and shows in the error box what cannot be
// used. A cancelled read changes nothing. Each window adds only its dialog.
class FilmReadJob {
 public:
  using Reader = media::FilmReader;
  // The progress bar's steps.
  static constexpr int kSteps = 1000;

  // Called on the read's thread: the window hands them on to its own.
  struct Events {
    std::function<void(int step)> progressed;  // only for a step the bar shows differently
    std::function<void()> ended;               // finish() is now to be called
    std::function<void(std::size_t film)> filmBegun = {};  // as each film's read begins
  };

  FilmReadJob(TForm1& form, Reader reader);
  // A read still running is cancelled and waited for.
  ~FilmReadJob();
  FilmReadJob(const FilmReadJob&) = delete;
  FilmReadJob& operator=(const FilmReadJob&) = delete;

  // Starts reading these films (local files, in the file system's bytes), one progress over
  // them all. Nothing starts for no film, nor while another read runs. True when the read
  // started.
  bool start(const std::vector<std::string>& paths, Events events);
  // True from start() until finish().
  bool busy() const { return worker_.joinable(); }
  void cancel() { cancelled_ = true; }
  // The step reached so far.
  int step() const { return step_; }
  // After `ended`, on the window's thread.
  void finish();

 private:
  TForm1& form_;
  Reader reader_;
  std::thread worker_;
  std::atomic<bool> cancelled_ = false;
  std::atomic<int> step_ = 0;
  std::vector<std::string> paths_;
  std::vector<media::FilmReading> readings_;  // the worker's, until finish() has joined it
};

}  // namespace orvelane::ui
