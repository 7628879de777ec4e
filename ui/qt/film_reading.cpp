// SPDX-License-Identifier: MIT
#include "film_reading.h"

#include <QFile>
#include <QFileInfo>

#include "orvelane/ui/film_fields.h"
#include "orvelane/ui/form_description.h"
#include "qt_text.h"

namespace orvelane::qt {

namespace {

// A read shorter than this shows no progress at all.
constexpr int kMomentMs = 500;
constexpr int kSteps = 1000;

}  // namespace

FilmReading::FilmReading(TForm1& form, QWidget& window, Reader reader)
    : form_(form), window_(window), reader_(std::move(reader)) {}

FilmReading::~FilmReading() {
  cancelled_ = true;
  if (worker_.joinable()) worker_.join();
}

bool FilmReading::read(const QString& path) {
  if (busy()) return false;
  cancelled_ = false;
  shownStep_ = 0;
  // The file system's own bytes for the name, whatever its encoding.
  const std::string name = QFile::encodeName(path).toStdString();

  // Qt's own progress dialog, with its own Cancel button: no caption of ours but the file's name.
  auto* dialog = new QProgressDialog(&window_);
  progress_ = dialog;
  dialog->setLabelText(QFileInfo(path).fileName());
  dialog->setRange(0, kSteps);
  dialog->setWindowTitle(toQString(ui::windowDescription().caption));
  dialog->setWindowModality(Qt::WindowModal);
  dialog->setMinimumDuration(kMomentMs);
  dialog->setAutoReset(false);
  dialog->setAutoClose(false);
  dialog->setValue(0);
  connect(dialog, &QProgressDialog::canceled, this, [this] { cancelled_ = true; });

  worker_ = std::thread([this, name] {
    const media::Progress progress = [this](double done) {
      // Only a step the bar shows differently is worth an event.
      const int step = static_cast<int>(done * kSteps);
      if (shownStep_.exchange(step) != step) {
        QMetaObject::invokeMethod(
            this,
            [this, step] {
              if (progress_) progress_->setValue(step);
            },
            Qt::QueuedConnection);
      }
      return !cancelled_;
    };
    media::FilmReading reading = reader_(name, {}, progress);
    QMetaObject::invokeMethod(
        this, [this, name, reading = std::move(reading)] { finish(name, reading); },
        Qt::QueuedConnection);
  });
  return true;
}

void FilmReading::finish(const std::string& path, const media::FilmReading& reading) {
  worker_.join();
  if (progress_) {
    progress_->disconnect(this);
    // Stops the timer that shows the dialog a moment after the read began: it would still fire
    // under an error box, whose own event loop keeps the dialog from being deleted till it closes.
    progress_->reset();
    progress_->hide();
    progress_->deleteLater();
  }
  const bool cancelled = reading.cancelled || cancelled_;
  if (!cancelled) {
    for (const std::string& message : ui::putFilmIntoForm(form_, path, reading))
      form_.errorDisplay().showError(message);
  }
}

}  // namespace orvelane::qt
