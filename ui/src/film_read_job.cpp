// SPDX-License-Identifier: MIT
#include "orvelane/ui/film_read_job.h"

#include "orvelane/ui/film_fields.h"

namespace orvelane::ui {

FilmReadJob::FilmReadJob(TForm1& form, Reader reader) : form_(form), reader_(std::move(reader)) {}

FilmReadJob::~FilmReadJob() {
  cancelled_ = true;
  if (worker_.joinable()) worker_.join();
}

bool FilmReadJob::start(const std::vector<std::string>& paths, Events events) {
  if (busy()) return false;
  if (paths.size() != 1) {
    form_.errorDisplay().showError(oneFilmAtATime(paths.size()));
    return false;
  }
  cancelled_ = false;
  step_ = 0;
  path_ = paths.front();
  reading_ = {};
  worker_ = std::thread([this, events = std::move(events)] {
    const media::Progress progress = [this, &events](double done) {
      const int step = static_cast<int>(done * kSteps);
      if (step_.exchange(step) != step) events.progressed(step);
      return !cancelled_;
    };
    reading_ = reader_(path_, {}, progress);
    events.ended();
  });
  return true;
}

void FilmReadJob::finish() {
  if (!worker_.joinable()) return;
  worker_.join();
  if (reading_.cancelled || cancelled_) return;
  for (const std::string& message : putFilmIntoForm(form_, path_, reading_))
    form_.errorDisplay().showError(message);
}

}  // namespace orvelane::ui
