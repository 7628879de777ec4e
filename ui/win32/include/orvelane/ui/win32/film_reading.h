// SPDX-License-Identifier: MIT
#pragma once

#include <windows.h>
// After windows.h
#include <shlobj.h>

#include <string>
#include <vector>

#include "orvelane/form1.h"
#include "orvelane/ui/film_read_job.h"

namespace orvelane::win32 {

// The window's film read (ui::FilmReadJob) with the shell's progress dialog: the read posts its
// progress, each film's start and its end to the window; one that takes longer than a moment shows
// the dialog, modal to the window, whose Cancel stops it.
class FilmReading {
 public:
  using Reader = ui::FilmReadJob::Reader;

  explicit FilmReading(TForm1& form, Reader reader = media::readFilm);
  ~FilmReading();
  FilmReading(const FilmReading&) = delete;
  FilmReading& operator=(const FilmReading&) = delete;

  // The window the read's messages go to, and the progress dialog's owner.
  void setWindow(HWND window) { window_ = window; }
  // Starts reading these local films (UTF-8); false when nothing starts.
  bool read(const std::vector<std::string>& paths);
  bool read(const std::string& path) { return read(std::vector<std::string>{path}); }
  bool busy() const { return job_.busy(); }
  void cancel() { job_.cancel(); }
  // The window procedure hands every message here first; true when it was the read's.
  bool handleMessage(UINT message, WPARAM wParam, LPARAM lParam);

 private:
  void showProgress();
  void closeProgress();
  std::wstring filmName() const;  // of the film being read

  HWND window_ = nullptr;
  std::vector<std::string> paths_;
  std::size_t film_ = 0;
  IProgressDialog* progress_ = nullptr;
  ui::FilmReadJob job_;  // last: its read is cancelled and waited for before the rest goes
};

}  // namespace orvelane::win32
