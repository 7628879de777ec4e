// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>
#include <QPointer>
#include <QProgressDialog>
#include <QString>
#include <QStringList>

#include "orvelane/form1.h"
#include "orvelane/ui/film_read_job.h"

namespace orvelane::qt {

// The window's film read (ui::FilmReadJob) with Qt's progress dialog: a read that takes longer
// than a moment shows its progress over all the films, window-modal, and can be cancelled.
class FilmReading : public QObject {
 public:
  using Reader = ui::FilmReadJob::Reader;

  FilmReading(TForm1& form, QWidget& window, Reader reader = media::readFilm);
  FilmReading(const FilmReading&) = delete;
  FilmReading& operator=(const FilmReading&) = delete;

  // Starts reading these local films, one after another; false when nothing starts.
  bool read(const QStringList& paths);
  bool read(const QString& path) { return read(QStringList{path}); }
  // True from read() until the read has ended and its figures, if any, are in the form.
  bool busy() const { return job_.busy(); }
  void cancel() { job_.cancel(); }
  // How far the read has come, of ui::FilmReadJob::kSteps.
  int step() const { return job_.step(); }

 private:
  void finish();

  QWidget& window_;
  QPointer<QProgressDialog> progress_;
  ui::FilmReadJob job_;  // last: its read is cancelled and waited for before the rest goes
};

}  // namespace orvelane::qt
