// SPDX-License-Identifier: MIT
// What orvelane-encode gives dvdauthor and genisoimage, and what it takes from dvdauthor's output.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "orvelane/encoder/disc_authoring.h"

namespace orvelane::encoder {
namespace {

TEST(DvdAuthoring, EachWarningIsSaidOnceWithItsCount) {
  // As dvdauthor 0.7.2 printed them: its status lines are redrawn in place, so a warning may
  // come after one on the same line.
  const std::vector<std::string> lines{
      "DVDAuthor::dvdauthor, version 0.7.2.",
      "WARN: unknown mpeg2 aspect ratio 1",
      "STAT: VOBU 27 at 1MB, 2 PGCsWARN: unknown mpeg2 aspect ratio 1",
      "INFO: Video pts = 0.540 .. 12.540",
      "WARN: aspect ratio was not autodetected",
      "WARN: unknown mpeg2 aspect ratio 1  ",
  };
  const std::vector<std::string> expected{"dvdauthor: unknown mpeg2 aspect ratio 1 (3 times)",
                                          "dvdauthor: aspect ratio was not autodetected"};
  EXPECT_EQ(dvdauthorWarnings(lines), expected);
  EXPECT_TRUE(dvdauthorWarnings(std::vector<std::string>{"INFO: dvdauthor creating VTS"}).empty());
}

TEST(DvdAuthoring, ChaptersAreTheFilmsOwnElseEveryFiveMinutes) {
  struct Row {
    const char* name;
    std::string metadata;
    std::int64_t seconds;
    const char* list;
  };
  const std::string three =
      ";FFMETADATA1\n[CHAPTER]\nTIMEBASE=1/1000000000\nSTART=0\nEND=3000000000\ntitle=A\n"
      "[CHAPTER]\nTIMEBASE=1/1000000000\nSTART=3000000000\nEND=5500000000\n"
      "[CHAPTER]\nTIMEBASE=1/1000\nSTART=3725250\nEND=3800000\n";
  const std::vector<Row> rows{
      {"the film's, in their own time bases", three, 4000, "0,0:00:03.000,1:02:05.250"},
      {"those past the span left out", three, 5, "0,0:00:03.000"},
      {"none: every five minutes", "", 700, "0,0:05:00,0:10:00"},
      {"one only: every five minutes",
       ";FFMETADATA1\n[CHAPTER]\nTIMEBASE=1/1000\nSTART=0\nEND=700000\n", 700, "0,0:05:00,0:10:00"},
      {"a stream's START is no chapter's", ";FFMETADATA1\n[STREAM]\nSTART=5000\n", 6, "0"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(chapterList(row.metadata, plan::Rational(row.seconds)), row.list);
  }
}

TEST(DvdAuthoring, VolumeLabelInIsoLetters) {
  struct Row {
    const char* name;
    const char* label;
  };
  const Row rows[] = {
      {"Film one", "FILM_ONE"},
      {"Épisode 1 — début", "EPISODE_1_DEBUT"},
      {"Фильм д'Артаньяна [2]", "FILM_D_ARTANIANA_2"},
      {"Щука и ёж, Łódź Straße", "SHCHUKA_I_EZH_LODZ_STRASSE"},
      {"Київ: Ґанок", "KIIV_GANOK"},
      {"Объём", "OBIEEM"},
      {"it's a film!", "IT_S_A_FILM"},
      {"---", "DISC"},
      {"A very long film name that goes on and on", "A_VERY_LONG_FILM_NAME_THAT_GOES"}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const std::string label = volumeLabel(row.name);
    EXPECT_EQ(label, row.label);
    EXPECT_LE(label.size(), 32u);
  }
}

TEST(DvdAuthoring, TitlesPlayInTurnFromTheFirst) {
  const std::vector<DvdTitleFile> titles{
      {"/films/a&b.vob", "0"}, {"/films/two.vob", "0,0:05:00"}, {"/films/3.vob", "0"}};
  const std::string xml = dvdauthorXml(titles, true);
  EXPECT_NE(xml.find("<fpc>jump title 1;</fpc>"), std::string::npos) << xml;
  EXPECT_NE(xml.find("file=\"/films/a&amp;b.vob\""), std::string::npos) << xml;
  EXPECT_NE(xml.find("chapters=\"0,0:05:00\""), std::string::npos) << xml;
  // A title set each; each title but the last calls the menu that jumps to the next.
  std::size_t sets = 0;
  for (auto at = xml.find("<titleset>"); at != std::string::npos;
       at = xml.find("<titleset>", at + 1))
    ++sets;
  EXPECT_EQ(sets, 3u);
  EXPECT_NE(xml.find("<post>g0 = 2; call vmgm menu entry title;</post>"), std::string::npos);
  EXPECT_NE(xml.find("<post>g0 = 3; call vmgm menu entry title;</post>"), std::string::npos);
  EXPECT_EQ(xml.find("g0 = 4"), std::string::npos);
  EXPECT_NE(xml.find("if (g0 eq 2) jump title 2; if (g0 eq 3) jump title 3; jump title 1;"),
            std::string::npos)
      << xml;
  EXPECT_EQ(xml.find("ntsc"), std::string::npos);
  EXPECT_NE(dvdauthorXml(titles, false).find("format=\"ntsc\""), std::string::npos);
}

}  // namespace
}  // namespace orvelane::encoder
