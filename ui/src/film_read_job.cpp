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
  if (busy() || paths.empty()) return false;
  cancelled_ = false;
  step_ = 0;
  paths_ = paths;
  readings_.clear();
  worker_ = std::thread([this, events = std::move(events)] {
    const media::Progress progress = [this, &events](double done) {
      const auto step = static_cast<int>(done * kSteps);
      if (step_.exchange(step) != step) events.progressed(step);
      return !cancelled_;
    };
    readings_ = media::readFilms(paths_, {}, progress, reader_, events.filmBegun);
    events.ended();
  });
  return true;
}

void FilmReadJob::finish() {
  if (!worker_.joinable()) return;
  worker_.join();
  if (cancelled_) return;
  for (const std::string& message : putFilmsIntoForm(form_, paths_, readings_))
    form_.errorDisplay().showError(message);
}

}  // namespace orvelane::ui
