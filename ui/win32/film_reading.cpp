// SPDX-License-Identifier: MIT
#include "orvelane/ui/win32/film_reading.h"

#include <filesystem>

#include "orvelane/ui/form_description.h"
#include "orvelane/ui/win32/win32_text.h"

namespace orvelane::win32 {

namespace {

constexpr UINT kProgressMessage = WM_APP + 1;  // wParam: the step reached
constexpr UINT kDoneMessage = WM_APP + 2;
constexpr UINT kFilmMessage = WM_APP + 3;  // wParam: the film whose read begins
constexpr UINT_PTR kMomentTimer = 0x4F52;  // a read that outlasts it shows its progress
constexpr UINT_PTR kCancelTimer = 0x4F53;  // how often the dialog's Cancel is looked at
constexpr UINT kMomentMs = 500;
constexpr UINT kCancelMs = 100;

}  // namespace

FilmReading::FilmReading(TForm1& form, Reader reader) : job_(form, std::move(reader)) {}

FilmReading::~FilmReading() {
  job_.cancel();
  closeProgress();
  // The read itself is waited for as the job goes; whatever end it posted is dropped with the
  // window's queue.
}

bool FilmReading::read(const std::vector<std::string>& paths) {
  if (busy() || window_ == nullptr) return false;
  const HWND window = window_;
  ui::FilmReadJob::Events events{
      [window](int step) { PostMessageW(window, kProgressMessage, step, 0); },
      [window] { PostMessageW(window, kDoneMessage, 0, 0); },
      [window](std::size_t film) { PostMessageW(window, kFilmMessage, film, 0); }};
  paths_ = paths;
  film_ = 0;
  if (!job_.start(paths, std::move(events))) return false;
  SetTimer(window_, kMomentTimer, kMomentMs, nullptr);
  return true;
}

std::wstring FilmReading::filmName() const {
  if (film_ >= paths_.size()) return {};
  const std::string& path = paths_[film_];
  const std::u8string name =
      std::filesystem::path(std::u8string(path.begin(), path.end())).filename().u8string();
  return toWide(std::string(name.begin(), name.end()));
}

bool FilmReading::handleMessage(UINT message, WPARAM wParam, LPARAM) {
  switch (message) {
    case kProgressMessage:
      if (progress_ != nullptr)
        progress_->SetProgress(static_cast<DWORD>(wParam), ui::FilmReadJob::kSteps);
      return true;
    case kFilmMessage:
      film_ = static_cast<std::size_t>(wParam);
      if (progress_ != nullptr) progress_->SetLine(1, filmName().c_str(), TRUE, nullptr);
      return true;
    case kDoneMessage:
      closeProgress();
      job_.finish();
      return true;
    case WM_TIMER:
      if (wParam == kMomentTimer) {
        KillTimer(window_, kMomentTimer);
        if (busy()) showProgress();
        return true;
      }
      if (wParam == kCancelTimer) {
        if (progress_ != nullptr && progress_->HasUserCancelled()) job_.cancel();
        return true;
      }
      return false;
    default:
      return false;
  }
}

void FilmReading::showProgress() {
  // The shell's own dialog, with the system's Cancel: no caption of ours but the name of the film
  // being read.
  if (FAILED(CoCreateInstance(CLSID_ProgressDialog, nullptr, CLSCTX_INPROC_SERVER,
                              IID_IProgressDialog, reinterpret_cast<void**>(&progress_)))) {
    progress_ = nullptr;
    return;
  }
  progress_->SetTitle(toWide(ui::windowDescription().caption).c_str());
  progress_->SetLine(1, filmName().c_str(), TRUE, nullptr);
  progress_->SetProgress(static_cast<DWORD>(job_.step()), ui::FilmReadJob::kSteps);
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

}  // namespace orvelane::win32
