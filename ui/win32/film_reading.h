// SPDX-License-Identifier: MIT
#pragma once

#include <windows.h>
// After windows.h
#include <shlobj.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>

#include "orvelane/form1.h"
#include "orvelane/media/film_reader.h"

namespace orvelane::win32 {

// Reads a film for the window without blocking it: the read runs on a thread of its own, which
// posts its progress and its end to the window; one that takes longer than a moment shows the
// shell's progress dialog, modal to the window, whose Cancel stops it. The film's figures go into
// the form on the GUI thread, and what cannot be used is shown in the error box. A cancelled read
// changes nothing.
class FilmReading {
 public:
  using Reader =
      std::function<media::FilmReading(const std::string&, media::Wanted, const media::Progress&)>;

  explicit FilmReading(TForm1& form, Reader reader = media::readFilm);
  // A read still running is cancelled and waited for.
  ~FilmReading();
  FilmReading(const FilmReading&) = delete;
  FilmReading& operator=(const FilmReading&) = delete;

  // The window the read's messages go to, and the progress dialog's owner.
  void setWindow(HWND window) { window_ = window; }
  // Starts reading a local file (UTF-8); false, and nothing starts, while another read runs.
  bool read(const std::string& path);
  bool busy() const { return worker_.joinable(); }
  void cancel() { cancelled_ = true; }
  // The window procedure hands every message here first; true when it was the read's.
  bool handleMessage(UINT message, WPARAM wParam, LPARAM lParam);

 private:
  struct Outcome;

  void showProgress();
  void closeProgress();
  void finish(Outcome& outcome);

  TForm1& form_;
  Reader reader_;
  HWND window_ = nullptr;
  std::thread worker_;
  std::atomic<bool> cancelled_ = false;
  std::atomic<int> postedStep_ = 0;
  std::wstring fileName_;
  IProgressDialog* progress_ = nullptr;
};

}  // namespace orvelane::win32
