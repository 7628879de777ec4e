// SPDX-License-Identifier: MIT
// Films given to the Win32 window: dropped as the shell drops files (an HDROP built here), read on
// a thread of their own, their figures in the form. The films are made by the host's ffmpeg.
#include <windows.h>
// After windows.h
#include <objbase.h>
#include <shellapi.h>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "orvelane/testing/fakes.h"
#include "orvelane/ui/win32/main_window.h"
#include "orvelane/ui/win32/win32_text.h"

namespace orvelane::win32 {
namespace {

std::wstring film(const char* name) {
  return toWide(std::string(ORVELANE_FILMS) + "/" + name);
}

// What the shell hands a window when files are dropped on it; the window frees it.
HDROP dropOf(const std::vector<std::wstring>& paths) {
  std::size_t characters = 1;
  for (const std::wstring& path : paths)
    characters += path.size() + 1;
  const HGLOBAL memory = GlobalAlloc(GHND, sizeof(DROPFILES) + characters * sizeof(wchar_t));
  auto* header = static_cast<DROPFILES*>(GlobalLock(memory));
  header->pFiles = sizeof(DROPFILES);
  header->fWide = TRUE;
  auto* at = reinterpret_cast<wchar_t*>(reinterpret_cast<char*>(header) + sizeof(DROPFILES));
  for (const std::wstring& path : paths) {
    std::copy(path.begin(), path.end(), at);
    at += path.size() + 1;
  }
  GlobalUnlock(memory);
  return static_cast<HDROP>(memory);
}

class Win32FilmTest : public ::testing::Test {
 protected:
  void start(FilmReading::Reader reader = media::readFilm) {
    // The shell's progress dialog is a COM object, as in the program's WinMain.
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    window = std::make_unique<MainWindow>(fakes.form, separator, std::vector<OwnedByWindow*>{},
                                          std::move(reader));
    ASSERT_TRUE(window->create(GetModuleHandleW(nullptr)));
    window->start(SW_SHOWNORMAL);
  }
  // Drops the files on the window and handles its messages until the read has ended.
  void drop(const std::vector<std::wstring>& paths) {
    SendMessageW(window->window(), WM_DROPFILES, reinterpret_cast<WPARAM>(dropOf(paths)), 0);
    pumpWhileReading();
  }
  void pumpWhileReading() {
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (window->filmReading().busy() && std::chrono::steady_clock::now() < giveUp) {
      MSG message;
      while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
      }
      Sleep(5);
    }
    ASSERT_FALSE(window->filmReading().busy());
  }
  std::vector<std::string> fieldTexts() const {
    std::vector<std::string> texts;
    const TForm1& form = fakes.form;
    for (const TLabeledEdit* field :
         {&form.mHour, &form.mMinute, &form.mSecond, &form.audioBitrate, &form.tHour})
      texts.push_back(field->text());
    return texts;
  }

  orvelane::testing::FormFixture fakes;
  Win32DecimalSeparator separator;
  std::unique_ptr<MainWindow> window;
};

TEST_F(Win32FilmTest, ADroppedFilmFillsTheRunningTimeAndTheAudio) {
  start();
  fakes.form.mediaTypeSelect.userSelect(0);
  const media::FilmReading read = media::readFilm(toUtf8(film("ac3 and aac.ts")));
  ASSERT_TRUE(read.facts && read.facts->audioKbps) << read.error;

  drop({film("ac3 and aac.ts")});

  EXPECT_TRUE(fakes.errors.messages.empty());
  EXPECT_EQ(fieldTexts(), (std::vector<std::string>{"0", "0", "12",
                                                    std::to_string(*read.facts->audioKbps), "2"}));
  EXPECT_EQ(fakes.form.diskSize.text(), "4450");
  EXPECT_EQ(fakes.form.audioBitrateSelect.itemIndex(), -1);
  // The window shows what the form holds, and the new result is on the clipboard.
  wchar_t shown[64] = {};
  GetWindowTextW(window->control("mSecond"), shown, 64);
  EXPECT_EQ(toUtf8(shown), "12");
  EXPECT_EQ(fakes.clipboard.texts.back(), fakes.form.vbrEdit.text());
}

// Several films dropped at once: their running times summed, their audio weighted by time.
TEST_F(Win32FilmTest, FilmsDroppedTogetherFillTheirSumsIn) {
  start();
  std::int64_t seconds = 0, kilobits = 0;
  std::vector<std::wstring> films;
  for (const char* name : {"ac3 and aac.ts", "film.mp4", "film.avi"}) {
    films.push_back(film(name));
    const media::FilmReading read = media::readFilm(toUtf8(film(name)));
    ASSERT_TRUE(read.facts && read.facts->runningSeconds && read.facts->audioKbps) << name;
    seconds += *read.facts->runningSeconds;
    kilobits += *read.facts->runningSeconds * *read.facts->audioKbps;
  }
  ASSERT_LT(seconds, 60);

  drop(films);

  EXPECT_TRUE(fakes.errors.messages.empty());
  EXPECT_EQ(fieldTexts(),
            (std::vector<std::string>{"0", "0", std::to_string(seconds),
                                      std::to_string((kilobits + seconds - 1) / seconds), "2"}));
}

TEST_F(Win32FilmTest, WhatCannotBeUsedIsSaidAndChangesNothing) {
  start();
  const struct {
    const char* name;
    std::vector<std::wstring> paths;
    std::string message;
  } rows[] = {
      {"no film",
       {film("text.mkv")},
       toUtf8(film("text.mkv")) +
           ": not a media file that can be read (Invalid data found when processing input)"},
      {"too long",
       {film("25 hours.mkv")},
       toUtf8(film("25 hours.mkv")) +
           ": the film runs longer than 23:59:59, the most the calculator takes"},
      {"one of three is no film",
       {film("film.mp4"), film("text.mkv"), film("film.mkv")},
       toUtf8(film("text.mkv")) +
           ": not a media file that can be read (Invalid data found when processing input)"},
      {"too long together",
       {film("25 hours.mkv"), film("ac3 and aac.ts")},
       "the films run 25:00:12 together: 1:00:13 longer than 23:59:59, the most the calculator "
       "takes"},
  };
  const std::vector<std::string> before = fieldTexts();
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    fakes.errors.messages.clear();
    drop(row.paths);
    EXPECT_EQ(fakes.errors.messages, std::vector<std::string>{row.message});
    EXPECT_EQ(fieldTexts(), before);
  }
}

// A cancelled read changes nothing and says nothing; while one runs, a drop starts no other.
TEST_F(Win32FilmTest, ACancelledReadChangesNothing) {
  start([](const std::string&, media::Wanted, const media::Progress& progress) {
    while (progress(0.5))
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return media::FilmReading{std::nullopt, "cancelled", true};
  });
  const std::vector<std::string> before = fieldTexts();
  SendMessageW(window->window(), WM_DROPFILES, reinterpret_cast<WPARAM>(dropOf({film("film.mp4")})),
               0);
  ASSERT_TRUE(window->filmReading().busy());
  EXPECT_FALSE(window->filmReading().read(toUtf8(film("film.mkv"))));
  // Longer than a moment: the shell's progress dialog shows, captioned as the window is.
  const auto shown = std::chrono::steady_clock::now() + std::chrono::milliseconds(1500);
  HWND progress = nullptr;
  while (std::chrono::steady_clock::now() < shown && progress == nullptr) {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
    Sleep(10);
    for (HWND top = FindWindowW(nullptr, L"Orvelane"); top != nullptr;
         top = FindWindowExW(nullptr, top, nullptr, L"Orvelane")) {
      if (top != window->window() && IsWindowVisible(top)) progress = top;
    }
  }
  EXPECT_NE(progress, nullptr);
  window->filmReading().cancel();
  pumpWhileReading();
  EXPECT_TRUE(fakes.errors.messages.empty());
  EXPECT_EQ(fieldTexts(), before);
}

}  // namespace
}  // namespace orvelane::win32
