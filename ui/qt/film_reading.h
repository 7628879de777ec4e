// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>
#include <QPointer>
#include <QProgressDialog>
#include <QString>
#include <atomic>
#include <functional>
#include <string>
#include <thread>

#include "orvelane/form1.h"
#include "orvelane/media/film_reader.h"

namespace orvelane::qt {

// Reads a film for the window without blocking it: the read runs on a thread of its own; one
// that takes longer than a moment shows its progress, window-modal, and can be cancelled; the
// film's figures go into the form on the GUI thread once it is done, and what cannot be used is
// shown in the error box. A cancelled read changes nothing.
class FilmReading : public QObject {
 public:
  using Reader =
      std::function<media::FilmReading(const std::string&, media::Wanted, const media::Progress&)>;

  FilmReading(TForm1& form, QWidget& window, Reader reader = media::readFilm);
  // A read still running is cancelled and waited for.
  ~FilmReading() override;
  FilmReading(const FilmReading&) = delete;
  FilmReading& operator=(const FilmReading&) = delete;

  // Starts reading a local file; false, and nothing starts, while another read runs.
  bool read(const QString& path);
  // True from read() until the read has ended and its figures, if any, are in the form.
  bool busy() const { return worker_.joinable(); }
  void cancel() { cancelled_ = true; }

 private:
  void finish(const std::string& path, const media::FilmReading& reading);

  TForm1& form_;
  QWidget& window_;
  Reader reader_;
  std::thread worker_;
  std::atomic<bool> cancelled_ = false;
  std::atomic<int> shownStep_ = 0;
  QPointer<QProgressDialog> progress_;
};

}  // namespace orvelane::qt
