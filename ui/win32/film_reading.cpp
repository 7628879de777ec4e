// SPDX-License-Identifier: MIT
#include "film_reading.h"

#include <filesystem>
#include <memory>

#include "orvelane/ui/film_fields.h"
#include "orvelane/ui/form_description.h"
#include "win32_text.h"

namespace orvelane::win32 {

namespace {

constexpr UINT kProgressMessage = WM_APP + 1;  // wParam: the step reached
constexpr UINT kDoneMessage = WM_APP + 2;      // lParam: the Outcome, which the message owns
constexpr UINT_PTR kMomentTimer = 0x4F52;      // a read that outlasts it shows its progress
constexpr UINT_PTR kCancelTimer = 0x4F53;      // how often the dialog's Cancel is looked at
constexpr UINT kMomentMs = 500;
constexpr UINT kCancelMs = 100;
constexpr int kSteps = 1000;

}  // namespace

struct FilmReading::Outcome {
  std::string path;
  media::FilmReading reading;
};

FilmReading::FilmReading(TForm1& form, Reader reader) : form_(form), reader_(std::move(reader)) {}

FilmReading::~FilmReading() {
  cancelled_ = true;
  if (worker_.joinable()) worker_.join();
  closeProgress();
  // Whatever end the worker posted is dropped with the window's queue.
}

bool FilmReading::read(const std::string& path) {
  if (busy() || window_ == nullptr) return false;
  cancelled_ = false;
  postedStep_ = 0;
  const std::u8string name =
      std::filesystem::path(std::u8string(path.begin(), path.end())).filename().u8string();
  fileName_ = toWide(std::string(name.begin(), name.end()));
  SetTimer(window_, kMomentTimer, kMomentMs, nullptr);
  const HWND window = window_;
  worker_ = std::thread([this, window, path] {
    const media::Progress progress = [this, window](double done) {
      // Only a step the bar shows differently is worth a message.
      const int step = static_cast<int>(done * kSteps);
      if (postedStep_.exchange(step) != step) PostMessageW(window, kProgressMessage, step, 0);
      return !cancelled_;
    };
    auto outcome = std::make_unique<Outcome>(Outcome{path, reader_(path, {}, progress)});
    if (PostMessageW(window, kDoneMessage, 0, reinterpret_cast<LPARAM>(outcome.get()))) {
      outcome.release();
    }
  });
  return true;
}

bool FilmReading::handleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case kProgressMessage:
      if (progress_ != nullptr) progress_->SetProgress(static_cast<DWORD>(wParam), kSteps);
      return true;
    case kDoneMessage: {
      const std::unique_ptr<Outcome> outcome(reinterpret_cast<Outcome*>(lParam));
      finish(*outcome);
      return true;
    }
    case WM_TIMER:
      if (wParam == kMomentTimer) {
        KillTimer(window_, kMomentTimer);
        if (busy()) showProgress();
        return true;
      }
      if (wParam == kCancelTimer) {
        if (progress_ != nullptr && progress_->HasUserCancelled()) cancelled_ = true;
        return true;
      }
      return false;
    default:
      return false;
  }
}

void FilmReading::showProgress() {
  // The shell's own dialog, with the system's Cancel: no caption of ours but the file's name.
  if (FAILED(CoCreateInstance(CLSID_ProgressDialog, nullptr, CLSCTX_INPROC_SERVER,
                              IID_IProgressDialog, reinterpret_cast<void**>(&progress_)))) {
    progress_ = nullptr;
    return;
  }
  progress_->SetTitle(toWide(ui::windowDescription().caption).c_str());
  progress_->SetLine(1, fileName_.c_str(), TRUE, nullptr);
  progress_->SetProgress(static_cast<DWORD>(postedStep_.load()), kSteps);
  progress_->StartProgressDialog(window_, nullptr, PROGDLG_MODAL | PROGDLG_NOMINIMIZE, nullptr);
  SetTimer(window_, kCancelTimer, kCancelMs, nullptr);
}

void FilmReading::closeProgress() {
  if (window_ != nullptr) {
    KillTimer(window_, kMomentTimer);
    KillTimer(window_, kCancelTimer);
  }
  if (progress_ == nullptr) return;
  progress_->StopProgressDialog();
  progress_->Release();
  progress_ = nullptr;
}

void FilmReading::finish(Outcome& outcome) {
  if (worker_.joinable()) worker_.join();
  closeProgress();
  if (outcome.reading.cancelled || cancelled_) return;
  for (const std::string& message : ui::putFilmIntoForm(form_, outcome.path, outcome.reading))
    form_.errorDisplay().showError(message);
}

}  // namespace orvelane::win32
