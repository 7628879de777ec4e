// SPDX-License-Identifier: MIT
#include <QEventLoop>
#include <QMimeData>
#include <QProgressDialog>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "orvelane/media/film_reader.h"
#include "window_fixture.h"

namespace orvelane::qt::testing {
namespace {

// Films made once for all tests, with ffmpeg.
class FilmDropTest : public WindowTest {
 protected:
  static void SetUpTestSuite() {
    folder = new QTemporaryDir;
    const std::string at = folder->path().toStdString() + "/";
    const std::string ffmpeg = std::string(ORVELANE_FFMPEG) + " -nostdin -v error -y ";
    const std::string made =
        ffmpeg +
        "-f lavfi -i testsrc=size=160x120:rate=10 -f lavfi -i anoisesrc=sample_rate=48000 " +
        "-t 11.5 -c:v mpeg2video -c:a aac -b:a 192k '" + at + "film with: a colon.ts' && " +
        ffmpeg + "-f lavfi -i color=c=black:s=16x16:r=1/3600 -t 90000 -c:v ffv1 '" + at +
        "25 hours.mkv' && " + ffmpeg +
        "-f lavfi -i testsrc=size=160x120:rate=25 -f lavfi -i anoisesrc=sample_rate=48000 " +
        "-t 20 -c:v mpeg4 -c:a mp2 -b:a 128k '" + at + "e02.mp4' && " + ffmpeg +
        "-f lavfi -i testsrc=size=160x120:rate=25 -f lavfi -i anoisesrc=sample_rate=48000 " +
        "-t 7 -c:v mpeg4 -c:a ac3 -b:a 448k '" + at + "e03.mkv'";
    // More audio streams than are read: a film whose audio cannot be told.
    std::string streams;
    for (int i = 0; i < 65; ++i)
      streams += " -map 1:a";
    const std::string many = ffmpeg + "-f lavfi -i testsrc=size=32x32:rate=1 -f lavfi -i " +
                             "anullsrc=r=8000:cl=mono -t 3 -map 0:v" + streams +
                             " -c:v mpeg4 -c:a pcm_u8 '" + at + "many streams.mkv'";
    ASSERT_EQ(std::system(made.c_str()), 0);
    ASSERT_EQ(std::system(many.c_str()), 0);
    std::FILE* text = std::fopen((at + "text.mkv").c_str(), "w");
    std::fputs("not a film at all\n", text);
    std::fclose(text);
  }
  static void TearDownTestSuite() { delete folder; }

  static QString path(const char* name) { return folder->filePath(name); }

  // Drops the URLs on the widget, as a file manager's drag would end, and waits for the read.
  void drop(QWidget* target, const QList<QUrl>& urls) {
    QMimeData data;
    data.setUrls(urls);
    data.setText(urls.front().toString());  // file managers offer the names as text too
    const QPoint at = target->rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    ASSERT_TRUE(enter.isAccepted());
    QDropEvent dropped(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &dropped);
    waitFor(window->filmReading());
  }

  // Handles the window's events until the read has ended.
  static void waitFor(const FilmReading& reading) {
    for (int i = 0; i < 2000 && reading.busy(); ++i)
      QTest::qWait(10);
    ASSERT_FALSE(reading.busy());
  }

  std::vector<std::string> fieldTexts() const {
    std::vector<std::string> texts;
    for (const char* name : {"mHour", "mMinute", "mSecond", "audioBitrate", "tHour", "tMinute",
                             "tSecond", "titlesBitrate", "diskSize", "overheadEdit"})
      texts.push_back(edit(name)->text().toStdString());
    return texts;
  }

  static inline QTemporaryDir* folder = nullptr;
};

TEST_F(FilmDropTest, AFilmDroppedOnAFieldFillsTheRunningTimeAndTheAudio) {
  QTest::keyClick(list("mediaTypeSelect"), Qt::Key_D);
  const media::FilmReading read = media::readFilm(path("film with: a colon.ts").toStdString());
  ASSERT_TRUE(read.facts && read.facts->audioKbps) << read.error;

  drop(edit("mHour"), {QUrl::fromLocalFile(path("film with: a colon.ts"))});

  EXPECT_TRUE(fakes.errors.messages.empty());
  EXPECT_EQ(edit("mHour")->text(), "0");
  EXPECT_EQ(edit("mMinute")->text(), "0");
  EXPECT_EQ(edit("mSecond")->text(), "12");  // 11.5 s and a little, rounded up
  EXPECT_EQ(edit("audioBitrate")->text().toStdString(), std::to_string(*read.facts->audioKbps));
  // The credits, the disc and the lists stay as they were; the result is new and on the clipboard.
  EXPECT_EQ(edit("tHour")->text(), "2");
  EXPECT_EQ(edit("diskSize")->text(), "4450");
  EXPECT_EQ(fakes.form.mediaTypeSelect.itemIndex(), 0);
  EXPECT_EQ(fakes.form.audioBitrateSelect.itemIndex(), -1);
  EXPECT_EQ(fakes.clipboard.texts.back(), edit("vbrEdit")->text().toStdString());
  EXPECT_NE(edit("vbrEdit")->text(), "4082.44240477283");
  // Once read, the form holds what a user would have typed.
  EXPECT_EQ(fakes.form.mSecond.text(), "12");
}

TEST_F(FilmDropTest, WhatCannotBeUsedIsSaidAndChangesNothing) {
  const struct {
    const char* name;
    QList<QUrl> urls;
    std::string message;
  } rows[] = {
      {"no film",
       {QUrl::fromLocalFile(path("text.mkv"))},
       path("text.mkv").toStdString() +
           ": not a media file that can be read (Invalid data found when processing input)"},
      {"too long",
       {QUrl::fromLocalFile(path("25 hours.mkv"))},
       path("25 hours.mkv").toStdString() +
           ": the film runs longer than 23:59:59, the most the calculator takes"},
      {"one of three is no film",
       {QUrl::fromLocalFile(path("e02.mp4")), QUrl::fromLocalFile(path("text.mkv")),
        QUrl::fromLocalFile(path("e03.mkv"))},
       path("text.mkv").toStdString() +
           ": not a media file that can be read (Invalid data found when processing input)"},
      {"too long together",
       {QUrl::fromLocalFile(path("25 hours.mkv")), QUrl::fromLocalFile(path("e03.mkv"))},
       "the films run 25:00:08 together: 1:00:09 longer than 23:59:59, the most the calculator "
       "takes"},  // the AC-3 ends 8 ms past 0:00:07
      {"one of two is no local file",
       {QUrl::fromLocalFile(path("e03.mkv")), QUrl("https://example.org/film.mkv")},
       "https://example.org/film.mkv: not a local file"},
      {"no local file",
       {QUrl("https://example.org/film.mkv")},
       "https://example.org/film.mkv: not a local file"},
  };
  const std::vector<std::string> before = fieldTexts();
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    fakes.errors.messages.clear();
    // On the window itself as well as on a field.
    for (QWidget* target : {static_cast<QWidget*>(edit("audioBitrate")), window->widget()}) {
      drop(target, row.urls);
      EXPECT_EQ(fakes.errors.messages, std::vector<std::string>{row.message});
      fakes.errors.messages.clear();
      EXPECT_EQ(fieldTexts(), before);
    }
  }
}

// A season dropped at once: the running times summed, the audio weighted by time and rounded up.
TEST_F(FilmDropTest, FilmsDroppedTogetherFillTheirSumsIn) {
  const char* names[] = {"film with: a colon.ts", "e02.mp4", "e03.mkv"};
  QList<QUrl> urls;
  std::int64_t seconds = 0, kilobits = 0;
  for (const char* name : names) {
    urls << QUrl::fromLocalFile(path(name));
    const media::FilmReading read = media::readFilm(path(name).toStdString());
    ASSERT_TRUE(read.facts && read.facts->runningSeconds && read.facts->audioKbps) << name;
    seconds += *read.facts->runningSeconds;
    kilobits += *read.facts->runningSeconds * *read.facts->audioKbps;
  }
  ASSERT_LT(seconds, 60);

  drop(edit("mMinute"), urls);

  EXPECT_TRUE(fakes.errors.messages.empty());
  EXPECT_EQ(edit("mHour")->text(), "0");
  EXPECT_EQ(edit("mMinute")->text(), "0");
  EXPECT_EQ(edit("mSecond")->text().toStdString(), std::to_string(seconds));
  EXPECT_EQ(edit("audioBitrate")->text().toStdString(),
            std::to_string((kilobits + seconds - 1) / seconds));
  EXPECT_EQ(edit("tHour")->text(), "2");  // the credits stay
  EXPECT_EQ(fakes.clipboard.texts.back(), edit("vbrEdit")->text().toStdString());
}

// The progress of a read shows only after a moment; a read that fails at once must not leave it
// to appear later over the error box (as it did, at 0 %, while the box's event loop ran).
TEST_F(FilmDropTest, AFailedReadLeavesNoProgressOverTheErrorBox) {
  bool progressShown = false;
  fakes.errors.whileShown = [&] {
    // As a message box's own loop: unlike QTest::qWait, it leaves deferred deletes for later.
    QEventLoop box;
    QTimer::singleShot(1000, &box, &QEventLoop::quit);
    box.exec();
    for (const QProgressDialog* dialog : window->findChildren<QProgressDialog*>())
      progressShown = progressShown || dialog->isVisible();
  };
  drop(edit("mHour"), {QUrl::fromLocalFile(path("text.mkv"))});
  fakes.errors.whileShown = nullptr;
  EXPECT_EQ(fakes.errors.messages.size(), 1u);
  EXPECT_FALSE(progressShown);
}

// Where only the running time can be read, it is filled in, and the box says so.
TEST_F(FilmDropTest, AFilmWhoseAudioCannotBeReadGivesItsRunningTime) {
  edit("audioBitrate")->setFocus();
  QTest::keyClicks(edit("audioBitrate"), "192");
  drop(edit("mHour"), {QUrl::fromLocalFile(path("many streams.mkv"))});
  EXPECT_EQ(
      fakes.errors.messages,
      std::vector<std::string>{path("many streams.mkv").toStdString() +
                               ": more than 64 audio streams; the running time was filled in"});
  EXPECT_EQ(edit("mHour")->text(), "0");
  EXPECT_EQ(edit("mMinute")->text(), "0");
  EXPECT_EQ(edit("mSecond")->text(), "3");
  EXPECT_EQ(edit("audioBitrate")->text(), "192");
}

// A read that is cancelled changes nothing and says nothing; while one runs, no other starts.
TEST_F(FilmDropTest, ACancelledReadChangesNothing) {
  const std::vector<std::string> before = fieldTexts();
  // The first film reads at once; the second measures for ever, until it is told to stop.
  FilmReading slow(fakes.form, *window,
                   [](const std::string& name, media::Wanted, const media::Progress& progress) {
                     if (name == "first") {
                       media::FilmFacts facts;
                       facts.runningSeconds = 600;
                       facts.audioKbps = 640;
                       return media::FilmReading{facts, {}, false};
                     }
                     while (progress(0.5))
                       std::this_thread::sleep_for(std::chrono::milliseconds(1));
                     return media::FilmReading{std::nullopt, "cancelled", true};
                   });
  ASSERT_TRUE(slow.read(QStringList{"first", "second"}));
  EXPECT_TRUE(slow.busy());
  EXPECT_FALSE(slow.read(path("film with: a colon.ts")));
  // Half the second film is three quarters of the two.
  for (int i = 0; i < 500 && slow.step() < 750; ++i)
    QTest::qWait(10);
  EXPECT_EQ(slow.step(), 750);
  slow.cancel();
  waitFor(slow);
  EXPECT_TRUE(fakes.errors.messages.empty());
  EXPECT_EQ(fieldTexts(), before);
}

}  // namespace
}  // namespace orvelane::qt::testing
