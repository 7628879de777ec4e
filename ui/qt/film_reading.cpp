// SPDX-License-Identifier: MIT
#include "orvelane/ui/qt/film_reading.h"

#include <QFile>
#include <QFileInfo>

#include "orvelane/ui/form_description.h"
#include "orvelane/ui/qt/qt_text.h"

namespace orvelane::qt {

namespace {

// A read shorter than this shows no progress at all.
constexpr int kMomentMs = 500;

}  // namespace

FilmReading::FilmReading(TForm1& form, QWidget& window, Reader reader)
    : window_(window), job_(form, std::move(reader)) {}

bool FilmReading::read(const QStringList& paths) {
  if (busy()) return false;
  std::vector<std::string> names;
  // The file system's own bytes for each name, whatever its encoding.
  for (const QString& path : paths)
    names.push_back(QFile::encodeName(path).toStdString());
  ui::FilmReadJob::Events events{[this](int step) {
                                   QMetaObject::invokeMethod(
                                       this,
                                       [this, step] {
                                         if (progress_) progress_->setValue(step);
                                       },
                                       Qt::QueuedConnection);
                                 },
                                 [this] {
                                   QMetaObject::invokeMethod(
                                       this, [this] { finish(); }, Qt::QueuedConnection);
                                 },
                                 [this, paths](std::size_t film) {
                                   QMetaObject::invokeMethod(
                                       this,
                                       [this, name = QFileInfo(paths[film]).fileName()] {
                                         if (progress_) progress_->setLabelText(name);
                                       },
                                       Qt::QueuedConnection);
                                 }};
  if (!job_.start(names, std::move(events))) return false;

  // Qt's own progress dialog, with its own Cancel button: no caption of ours but the name of the
  // film being read.
  auto* dialog = new QProgressDialog(&window_);
  progress_ = dialog;
  dialog->setLabelText(QFileInfo(paths.front()).fileName());
  dialog->setRange(0, ui::FilmReadJob::kSteps);
  dialog->setWindowTitle(toQString(ui::windowDescription().caption));
  dialog->setWindowModality(Qt::WindowModal);
  dialog->setMinimumDuration(kMomentMs);
  dialog->setAutoReset(false);
  dialog->setAutoClose(false);
  dialog->setValue(job_.step());
  connect(dialog, &QProgressDialog::canceled, this, [this] { job_.cancel(); });
  return true;
}

void FilmReading::finish() {
  if (progress_) {
    progress_->disconnect(this);
    // Stops the timer that shows the dialog a moment after the read began: it would still fire
    // under an error box, whose own event loop keeps the dialog from being deleted till it closes.
    progress_->reset();
    progress_->hide();
    progress_->deleteLater();
  }
  job_.finish();
}

}  // namespace orvelane::qt
