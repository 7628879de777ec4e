// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <boost/property_tree/json_parser.hpp>
#include <boost/property_tree/ptree.hpp>
#include <random>
#include <sstream>

#include "orvelane/calc/calc_command.h"
#include "orvelane/testing/fakes.h"
#include "run_words.h"

namespace orvelane::calc {
namespace {

// Runs the calculator's command line inside the test process and checks its standard output,
// standard error and exit status. Tables of rows go through one helper that compares the first
// line of each stream, while tests that need whole reports or JSON take the outcome and search it
// themselves. Expected figures are written out as text, so they pin the arithmetic, the rounding
// and the wording together. Two tests draw random values instead and compare two routes to the
// same answer: strict against as-typed, and the command line against the window's form.
struct Invocation {
  // One string holds the whole command line. The row only points at its texts and owns none of
  // them, so whatever they point into must live until expectOutcomes returns.
  const char* arguments;
  const char* out;  // the first line of stdout
  const char* err;  // the first line of stderr
  // In these tables 0 is an answer, 1 a well-formed request that fails (a film too big for the
  // disc, a calculation error, a film that cannot be read) and 2 a mistake in the command line.
  int status;
};

// Runs the rows in order and keeps going after a mismatch, since the EXPECT macros do not stop the
// test; the trace names the arguments of the row that failed. Only first lines are compared, so a
// row for --help or --explain says nothing about the lines below. An expected "" means that the
// stream is empty or begins with a line break.
void expectOutcomes(const std::vector<Invocation>& rows) {
  for (const Invocation& row : rows) {
    SCOPED_TRACE(row.arguments);
    const Outcome outcome = runWords(row.arguments);
    // With no line break, find gives npos and substr keeps the whole text, so an empty or
    // unterminated stream is compared as it is.
    EXPECT_EQ(outcome.out.substr(0, outcome.out.find('\n')), row.out);
    EXPECT_EQ(outcome.err.substr(0, outcome.err.find('\n')), row.err);
    EXPECT_EQ(outcome.status, row.status);
    // A usage error is exactly two lines: the message, then the pointer to --help. Comparing
    // everything after the first line break also catches a third line. If there were no line break
    // at all, npos + 1 wraps to 0, the message itself is compared and the check fails.
    if (row.status == 2) {
      EXPECT_EQ(outcome.err.substr(outcome.err.find('\n') + 1), "Try 'orvelane-calc --help'.\n");
    }
  }
}

// The running time is 8716 s and the credits start at 8134 s, which leaves 582 s (9:42) of
// credits. The space at the end lets further options be appended directly.
constexpr const char* kFilm = "--running-time 2:25:16 --credits-start 2:15:34 ";

// Covers the accepted spellings of each option and the refusals of malformed values. The plain
// case can be followed by hand: 4450 MB * 8000 / 5400 s is 6592.59 Kbps, and the default overhead
// of 2 Kbps leaves 6590.59. 90:00, 5400 and 1:30:00 are the same length, so they give the same
// figure, and --integer cuts it to 6590 rather than rounding to 6591.
TEST(OrvelaneCalc, StrictInvocations) {
  const std::string film = kFilm;
  expectOutcomes({
      {"--disc dvd --audio 192 --credits-bitrate 200 --running-time 2:25:16 --credits-start "
       "2:15:34",
       "4167.93754610278", "", 0},
      {"--disc=DVD --audio=192 --credits-bitrate=200 --running-time=2:25:16 "
       "--credits-start=2:15:34",
       "4167.93754610278", "", 0},
      {"--disc dvd --audio 128 --audio 64 --credits-bitrate 200 --running-time 2:25:16 "
       "--credits-start 2:15:34",
       "4167.93754610278", "", 0},  // tracks summed
      {"--disc Bd-Ql --audio 640 --running-time 2:25:16", "111335.971546581", "", 0},
      // The last 9:42 are the credits: the same as when they start at 2:15:34.
      {"--disc dvd --audio 192 --credits-bitrate 200 --running-time 2:25:16 --credits-length "
       "9:42",
       "4167.93754610278", "", 0},
      {"--disc dvd --running-time 90:00", "6590.59259259259", "", 0},
      {"--disc dvd --running-time 5400", "6590.59259259259", "", 0},
      {"--disc dvd --running-time 1:30:00 --integer", "6590", "", 0},
      {"--disc 1 --running-time 1 --overhead 0", "8000", "", 0},
      {"--disc dvd --running-time 23:59:59 --decimal-separator ,", "410,041806039422", "", 0},
      {"--disc DVD", "", "orvelane-calc: no running time: give --running-time or a media file", 2},
      {"--running-time 1", "", "orvelane-calc: no disc: give --disc with megabytes or a disc name",
       2},
      {"--disc 4.37 --running-time 1", "",
       "orvelane-calc: --disc: '4.37' is not a whole number of megabytes (up to 18 digits) or a "
       "disc name (dvd, "
       "dvd-dl, bd, bd-dl, bd-xl, bd-ql"
       ", dvd-r, dvd-rw, dvd+r, dvd+rw, dvd-r-dl, dvd+r-dl, bd-r, bd-re, bd-r-dl, bd-re-dl, "
       "bd-r-tl, bd-re-tl, bd-r-ql, cd-r-74, cd-r-80)",
       2},
      {"--disc -5 --running-time 1", "",
       "orvelane-calc: --disc: '-5' is not a whole number of megabytes (up to 18 digits) or a disc "
       "name (dvd, "
       "dvd-dl, bd, bd-dl, bd-xl, bd-ql"
       ", dvd-r, dvd-rw, dvd+r, dvd+rw, dvd-r-dl, dvd+r-dl, bd-r, bd-re, bd-r-dl, bd-re-dl, "
       "bd-r-tl, bd-re-tl, bd-r-ql, cd-r-74, cd-r-80)",
       2},
      {"--disc 1234567890123456789 --running-time 1", "",
       "orvelane-calc: --disc: '1234567890123456789' is not a whole number of megabytes (up to 18 "
       "digits) or a disc "
       "name (dvd, dvd-dl, bd, bd-dl, bd-xl, bd-ql"
       ", dvd-r, dvd-rw, dvd+r, dvd+rw, dvd-r-dl, dvd+r-dl, bd-r, bd-re, bd-r-dl, bd-re-dl, "
       "bd-r-tl, bd-re-tl, bd-r-ql, cd-r-74, cd-r-80)",
       2},
      {"--disc dvd --running-time 1 --audio 1a92", "",
       "orvelane-calc: --audio: '1a92' is not a whole number of Kbps (up to 18 digits)", 2},
      {"--disc dvd --running-time 1 --audio --json", "",
       "orvelane-calc: --audio: '--json' is not a whole number of Kbps (up to 18 digits)", 2},
      {"--disc dvd --running-time 1 --audio 999999999999999999 --audio 1", "",
       "orvelane-calc: --audio: the tracks add up to more than 18 digits", 2},
      {"--disc dvd --running-time 1 --overhead 2.5", "",
       "orvelane-calc: --overhead: '2.5' is not a whole number of Kbps (up to 18 digits)", 2},
      {"--disc dvd --running-time 1:60", "",
       "orvelane-calc: --running-time: '1:60' is not a duration (H:MM:SS, M:SS or S, the minutes "
       "and seconds 0 to 59)",
       2},
      {"--disc dvd --running-time 1:2:3:4", "",
       "orvelane-calc: --running-time: '1:2:3:4' is not a duration (H:MM:SS, M:SS or S, the "
       "minutes and seconds 0 to 59)",
       2},
      {"--disc dvd --running-time 24:00:00", "",
       "orvelane-calc: --running-time: '24:00:00' is longer than 23:59:59, the most the "
       "calculator takes",
       2},
      {"--disc dvd --running-time 99999999999999999999", "",
       "orvelane-calc: --running-time: '99999999999999999999' is not a duration (H:MM:SS, M:SS or "
       "S, the minutes and seconds 0 to 59)",
       2},
      {"--disc dvd --running-time 2:00:00 --credits-start 1:50:00", "",
       "orvelane-calc: --credits-bitrate goes with --credits-start or --credits-length: give both "
       "or neither",
       2},
      {"--disc dvd --running-time 1 --decimal-separator ,,", "",
       "orvelane-calc: --decimal-separator: ',,' is not one character other than a digit, a sign "
       "or E",
       2},
      {"--disc dvd --running-time 1 --decimal-separator -", "",
       "orvelane-calc: --decimal-separator: '-' is not one character other than a digit, a sign "
       "or E",
       2},
      {"--disc dvd --running-time 1 --explain --json",
       "{\"error\": \"--explain and --json cannot be given together\"}",
       "orvelane-calc: --explain and --json cannot be given together", 2},
      {"--disc bd --disc dvd --running-time 1:30:00", "6590.59259259259", "", 0},  // the last
      // As GNU tools say it, with the option most likely meant where one stands out.
      {"--bogus", "", "orvelane-calc: unrecognized option '--bogus'", 2},
      {"--disc dvd --runing-time=1:00", "",
       "orvelane-calc: unrecognized option '--runing-time=1:00'; did you mean '--running-time'?",
       2},
      {"--disk dvd", "", "orvelane-calc: unrecognized option '--disk'; did you mean '--disc'?", 2},
      {"--cred 1", "", "orvelane-calc: unrecognized option '--cred'", 2},  // three begin so
      {"--disc", "", "orvelane-calc: option '--disc' requires an argument", 2},
      {"--disc dvd --check", "", "orvelane-calc: option '--check' requires an argument", 2},
      {"--version", "orvelane-calc " ORVELANE_VERSION, "", 0},
      {"-V", "orvelane-calc " ORVELANE_VERSION, "", 0},
      {"-h", "Usage: orvelane-calc [OPTION]... [FILM]...", "", 0},
      {"--help", "Usage: orvelane-calc [OPTION]... [FILM]...", "", 0},
  });
}

// A script encodes at whatever is printed: a film that cannot fit is a failure with its planned
// size against the disc's, never a 0 or a bitrate that overflows the disc. The window's answer
// stays one --as-typed away.
TEST(OrvelaneCalc, AFilmThatCannotFitIsAFailure) {
  // The disc's capacity in these messages counts a megabyte as 1048576 bytes, so 4450 MB is
  // 4666163200 bytes, while the bitrate is worked out with 8000 kbit to the megabyte. That
  // difference is the margin a film can use before it is refused.
  const std::string notFit = "orvelane-calc: the film does not fit on the disc: ";
  // The size quoted after this text is the one at 0 Kbps of video. For 5400 s with 100000 Kbps of
  // audio and 2 of overhead it is 100002 * 125 * 5400 = 67501350000 bytes.
  const std::string nothingLeft = notFit + "its video would get 0 Kbps, below 1; at that it takes ";
  // The messages built with + are temporaries whose c_str() stays valid until the end of this
  // whole call. Moving the rows into a named vector first would leave their pointers dangling. For
  // the 8786.89 Kbps row, the main hour takes 3954100000 bytes of video, the credits 45000000, and
  // audio with overhead over both hours 901800000, together 4900900000.
  expectOutcomes({
      {"--disc dvd --running-time 5400 --audio 100000", "",
       (nothingLeft + "67501350000 bytes, and the disc holds 4666163200").c_str(), 1},
      {"--disc dvd --running-time 2:00:00 --credits-start 1:00:00 --credits-bitrate 9999999", "",
       (nothingLeft + "4500001350000 bytes, and the disc holds 4666163200").c_str(), 1},
      {"--disc 1 --audio 9000 --running-time 1:00:00 --integer", "",
       (nothingLeft + "4050900000 bytes, and the disc holds 1048576").c_str(), 1},
      // Within the disc's bytes, but less than any video can be encoded at.
      {"--disc 1 --running-time 1:00:00", "",
       (notFit + "its video would get 0.222222222222222 Kbps, below 1; at that it takes 1000000 "
                 "bytes, and the disc holds 1048576")
           .c_str(),
       1},
      {"--disc 1 --running-time 1 --overhead 0 --audio 7999 --integer", "1", "", 0},
      {"--disc 1 --running-time 1 --overhead 0 --audio 7999.5 --integer", "",
       "orvelane-calc: --audio: '7999.5' is not a whole number of Kbps (up to 18 digits)", 2},
      // The calculation counts the credits' audio and overhead once; here the margin of MB
      // against MiB does not make up for it.
      // Explained, the steps show where it falls short.
      {"--disc dvd --running-time 2:00:00 --credits-start 1:00:00 --credits-bitrate 100 "
       "--audio 1000 --explain",
       "Running time:     2:00:00 = 7200 s",
       (notFit + "at 8786.88888888889 Kbps of video it takes 4900900000 bytes, and the disc holds "
                 "4666163200")
           .c_str(),
       1},
      {"--disc dvd --running-time 2:00:00 --credits-start 1:00:00 --credits-bitrate 100 "
       "--audio 1000 --integer",
       "",
       (notFit + "at 8786 Kbps of video it takes 4900500000 bytes, and the disc holds 4666163200")
           .c_str(),
       1},
      // The least video bitrate taken is the user's.
      {"--disc dvd --running-time 1:30:00 --min-video 6590", "6590.59259259259", "", 0},
      {"--disc dvd --running-time 1:30:00 --min-video 6591", "",
       (notFit + "its video would get 6590.59259259259 Kbps, below 6591; at that it takes "
                 "4450000000 bytes, and the disc holds 4666163200")
           .c_str(),
       1},
      {"--as-typed --disc dvd --running-time 1:30:00 --audio 100000", "0", "", 0},
      {"--as-typed --disc dvd --running-time 2:00:00 --credits-start 1:00:00 --credits-bitrate 100 "
       "--audio 1000",
       "8786.88888888889", "", 0},
  });
  // As JSON, the plan's members show the shortfall beside the error.
  const Outcome json = runWords("--disc dvd --running-time 5400 --audio 100000 --json");
  // A film that does not fit keeps status 1 with --json as well, so a script can tell it from a
  // usage error without reading the text.
  EXPECT_EQ(json.status, 1);
  // The comma and colon around the digits show that the value is an unquoted number with another
  // member after it.
  EXPECT_NE(json.out.find(",\"plannedBytes\":67501350000,"), std::string::npos) << json.out;
  // substr(15) drops the leading "orvelane-calc: ", which belongs to standard error only. Matching
  // the end of the output, closing brace and line break included, shows that the error is the last
  // member after the plan's own.
  EXPECT_TRUE(json.out.ends_with(",\"error\":\"" + nothingLeft.substr(15) +
                                 "67501350000 bytes, and the disc holds 4666163200\"}\n"))
      << json.out;
}

// A film given by its figures is planned in bytes as a read one is: over its running time
// exactly, each --audio track at its bitrate, the container's packets at the frame rate given.
TEST(OrvelaneCalc, AFilmByItsFiguresIsPlannedInBytes) {
  // The two tracks add up to 640 Kbps, which over 3600 s is 640 * 125 * 3600 = 288000000 bytes,
  // the figure expected below for the streams kept. The frame rate is left off so that the two
  // runs differ in nothing else.
  const char* figures = "--disc 700 --container ts --running-time 1:00:00 --audio 448 --audio 192 ";
  const Outcome slow = runWords(std::string(figures) + "--frame-rate 24000/1001 --explain");
  const Outcome fast = runWords(std::string(figures) + "--frame-rate 60 --explain");
  // Stops here if the plan failed, since the searches below would only report missing text and
  // hide the error message.
  ASSERT_EQ(slow.status, 0) << slow.err;
  EXPECT_NE(slow.out.find("Span:             3600.000 s\n"), std::string::npos) << slow.out;
  EXPECT_NE(slow.out.find("Streams kept:     288000000 bytes"), std::string::npos) << slow.out;
  // More frames, more packets: less room for the video.
  const auto result = [](const Outcome& outcome) {
    // The label with its padding is 18 characters long, so at + 18 is the first digit, and stod
    // stops by itself at the space before the unit. The label must be in the output, or the number
    // is read from an unrelated place; a change to the report's column width has to be followed
    // here.
    const auto at = outcome.out.find("Video bitrate:    ");
    return std::stod(outcome.out.substr(at + 18));
  };
  // Only the order is checked, not the two figures, so the test holds whatever a packet costs in
  // the container as long as more frames cost more.
  EXPECT_LT(result(fast), result(slow));
}

// Every way a command line can be wrong is one line in our words, with status 2; with --json the
// error is on stdout as well.
TEST(OrvelaneCalc, UsageErrorsNameTheOptionInOneLine) {
  // The limits come from the need for both a main part and credits of at least one second. In a
  // film of 2:25:16 the credits may start from 0:00:01 to 2:25:15, so 0, 2:25:16 and 2:30:00 are
  // all refused, and so is a credits length equal to the running time. The films named in these
  // rows need not exist, because the command line is refused before one is opened.
  expectOutcomes({
      {"--disc dvd --running-time 1:00:00 --container mkv", "",
       "orvelane-calc: --container counts the packets of the film's streams: give the film, or "
       "its --running-time and --frame-rate",
       2},
      {"--disc dvd --container mkv --check encoded.mkv film.mkv", "",
       "orvelane-calc: --container counts the packets of the film's streams: give the film, or "
       "its --running-time and --frame-rate (the films go before --check)",
       2},
      {"--disc dvd --running-time 1:00:00 --container mkv --frame-rate 25/0", "",
       "orvelane-calc: --frame-rate: '25/0' is not a frame rate (25, 30000/1001 or 29.97; at most "
       "1000)",
       2},
      {"--disc dvd --running-time 1:00:00 --frame-rate 25", "",
       "orvelane-calc: --frame-rate counts a container's packets: give --container", 2},
      {"--disc dvd --running-time 0", "", "orvelane-calc: --running-time: '0' is no running time",
       2},
      {"--disc dvd --running-time 2:25:16 --credits-start 2:30:00 --credits-bitrate 200", "",
       "orvelane-calc: --credits-start: '2:30:00' is not within the film (0:00:01 to 2:25:15)", 2},
      {"--disc dvd --running-time 2:25:16 --credits-start 2:25:16 --credits-bitrate 200", "",
       "orvelane-calc: --credits-start: '2:25:16' is not within the film (0:00:01 to 2:25:15)", 2},
      {"--disc dvd --running-time 2:25:16 --credits-start 0 --credits-bitrate 200", "",
       "orvelane-calc: --credits-start: '0' is not within the film (0:00:01 to 2:25:15)", 2},
      {"--disc dvd --running-time 2:25:16 --credits-length 2:25:16 --credits-bitrate 200", "",
       "orvelane-calc: the film: the film runs 2:25:16, not longer than its credits "
       "(--credits-length 2:25:16)",
       2},
      {"--disc dvd --running-time 1:00 --credits-length 0 --credits-bitrate 200", "",
       "orvelane-calc: --credits-length: '0' is not a length (H:MM:SS, M:SS or S, more than 0)", 2},
      {"--disc dvd --running-time 1:00 --credits-length 10 --credits-start 50 --credits-bitrate 1",
       "",
       "orvelane-calc: --credits-start and --credits-length both say where the credits are: give "
       "one",
       2},
      {"--disc dvd --running-time 1:00 --credits-length 10", "",
       "orvelane-calc: --credits-bitrate goes with --credits-start or --credits-length: give both "
       "or neither",
       2},
      {"--as-typed --disc dvd --credits-length 10 --credits-bitrate 1", "",
       "orvelane-calc: --as-typed takes --credits-start: the fields hold when the credits start",
       2},
      {"--disc dvd --running-time 1:00 --min-video 0", "",
       "orvelane-calc: --min-video: '0' is not 1 Kbps or more", 2},
      {"--disc dvd --running-time 1:00 --min-video 1.5", "",
       "orvelane-calc: --min-video: '1.5' is not a whole number of Kbps (up to 18 digits)", 2},
      {"--disc dvd --split", "", "orvelane-calc: --split plans films: give them", 2},
      {"--disc dvd --running-time 1:00 --split", "",
       "orvelane-calc: --split plans films: give them", 2},
      // A map with no film to choose from would go unused without a word.
      {"--disc dvd --running-time 1:00 --map a:1", "",
       "orvelane-calc: --map chooses among a film's streams: give the film", 2},
      {"--disc dvd --running-time 1:00 --map s --check enc.mkv", "",
       "orvelane-calc: --map chooses among a film's streams: give the film", 2},
      {"--disc dvd --running-time 1:00 --map v", "",
       "orvelane-calc: --map: 'v' is not a, a:N, s or s:N", 2},
      {"--disc dvd --running-time 1:00 --map a:x", "",
       "orvelane-calc: --map: 'a:x' is not a, a:N, s or s:N", 2},
      {"--disc dvd --map a:1 --audio 192 film.mkv", "",
       "orvelane-calc: --map a and --audio both say what the audio is: give one", 2},
      {"--as-typed --disc dvd --map s", "",
       "orvelane-calc: --as-typed takes no --map: the fields hold no streams", 2},
      {"--disc dvd --running-time 1:00 a.mkv b.mkv", "",
       "orvelane-calc: --running-time is for one film: several films each give their own", 2},
      {"--disc dvd --credits-start 1:00 --credits-bitrate 1 a.mkv b.mkv", "",
       "orvelane-calc: --credits-start is for one film: give several films their credits with "
       "--credits-length",
       2},
      {"--disc dvd --running-time 1 --json=no", "",
       "orvelane-calc: --json takes no value: '--json=no'", 2},
      {"--disc dvd --running-time 1 --integer=0", "",
       "orvelane-calc: --integer takes no value: '--integer=0'", 2},
      {"--disc dvd --running-time 1 --integer=banana", "",
       "orvelane-calc: --integer takes no value: '--integer=banana'", 2},
      {"--disc dvd --running-time 1 --explain=0", "",
       "orvelane-calc: --explain takes no value: '--explain=0'", 2},
      {"--version=0", "", "orvelane-calc: --version takes no value: '--version=0'", 2},
      {"--as-typed=1", "", "orvelane-calc: --as-typed takes no value: '--as-typed=1'", 2},
      {"--json --disc 4.5 --running-time 1",
       "{\"error\": \"--disc: '4.5' is not a whole number of megabytes (up to 18 digits) or a disc "
       "name (dvd, "
       "dvd-dl, bd, bd-dl, bd-xl, bd-ql"
       ", dvd-r, dvd-rw, dvd+r, dvd+rw, dvd-r-dl, dvd+r-dl, bd-r, bd-re, bd-r-dl, bd-re-dl, "
       "bd-r-tl, bd-re-tl, bd-r-ql, cd-r-74, cd-r-80)\"}",
       "orvelane-calc: --disc: '4.5' is not a whole number of megabytes (up to 18 digits) or a "
       "disc name (dvd, "
       "dvd-dl, bd, bd-dl, bd-xl, bd-ql"
       ", dvd-r, dvd-rw, dvd+r, dvd+rw, dvd-r-dl, dvd+r-dl, bd-r, bd-re, bd-r-dl, bd-re-dl, "
       "bd-r-tl, bd-re-tl, bd-r-ql, cd-r-74, cd-r-80)",
       2},
      {"--json --dics dvd", "{\"error\": \"unrecognized option '--dics'; did you mean '--disc'?\"}",
       "orvelane-calc: unrecognized option '--dics'; did you mean '--disc'?", 2},
  });
  // Control characters in a value are shown, never sent to the terminal: one line each.
  const Outcome escaped = run({"--disc", "\x1b[31mX\nfake", "--running-time", "1"});
  EXPECT_EQ(escaped.status, 2);
  EXPECT_EQ(escaped.err,
            "orvelane-calc: --disc: '\\u001b[31mX\\u000afake' is not a whole number of megabytes "
            "(up to 18 digits) or a disc name (dvd, dvd-dl, bd, bd-dl, bd-xl, bd-ql"
            ", dvd-r, dvd-rw, dvd+r, dvd+rw, dvd-r-dl, dvd+r-dl, bd-r, bd-re, bd-r-dl, bd-re-dl, "
            "bd-r-tl, bd-re-tl, bd-r-ql, cd-r-74, cd-r-80)\nTry "
            "'orvelane-calc --help'.\n");
}

// Each kept audio track's codec and bitrate, checked before any film is read.
TEST(OrvelaneCalc, AudioCodecAndBitrateAreCheckedAsGiven) {
  // Shared by the rows about bitrates that depend on the container: 640 is refused for vob because
  // the list of those it takes ends at 448.
  constexpr const char* kDvd = "--disc dvd --container vob ";
  // Status 2 is what shows that the check comes first: film.mkv is not provided, so reaching it
  // would end in status 1 with a message about the file. The rows joined with std::string rely on
  // their temporaries living until this call returns.
  expectOutcomes({
      {"--disc dvd --container mkv --audio-codec mp3 film.mkv", "",
       "orvelane-calc: --audio-codec: 'mp3' is not one of ac3, aac, copy", 2},
      {"--disc dvd --container vob --audio-codec aac film.mkv", "",
       "orvelane-calc: --audio-codec: aac cannot go into vob, whose players take ac3", 2},
      {"--disc dvd --audio-codec ac3 film.mkv", "",
       "orvelane-calc: --audio-codec says how the audio is muxed: give --container", 2},
      {"--disc dvd --audio-bitrate 192 film.mkv", "",
       "orvelane-calc: --audio-bitrate says how the audio is muxed: give --container", 2},
      {(std::string(kDvd) + "--audio-bitrate 640 film.mkv").c_str(), "",
       "orvelane-calc: --audio-bitrate: '640' is not an AC-3 bitrate that vob takes (32, 40, 48, "
       "56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384, 448)",
       2},
      {(std::string(kDvd) + "--audio-bitrate 19x film.mkv").c_str(), "",
       "orvelane-calc: --audio-bitrate: '19x' is not a whole number of Kbps (up to 18 digits)", 2},
      {"--disc dvd --container mp4 --audio-codec aac --audio-bitrate 600 film.mkv", "",
       "orvelane-calc: --audio-bitrate: '600' is not an AAC bitrate (16 to 512)", 2},
      {"--disc dvd --container mkv --audio-codec copy --audio-bitrate 192 film.mkv", "",
       "orvelane-calc: --audio-bitrate: '192' is given for a track that --audio-codec copies", 2},
      {"--disc dvd --running-time 1:00 --frame-rate 25 --container vob --audio 192 "
       "--audio-bitrate 192",
       "", "orvelane-calc: --audio and --audio-bitrate both say what the audio is: give one", 2},
      {"--disc dvd --container vob --audio-bitrate", "",
       "orvelane-calc: option '--audio-bitrate' requires an argument", 2},
  });
}

// A film named beside both figures it would give is not needed, so not read: no build and no
// missing file stops the calculation.
TEST(OrvelaneCalc, AFilmWhoseFiguresAreAllGivenIsNotRead) {
  // The file does not exist, so an answer with status 0 proves that nothing tried to open it.
  // "--audio 0" counts as a given figure although it is zero, and the result is that of a silent
  // 1:30:00 film: 6592.59 less 2 Kbps of overhead.
  expectOutcomes({
      {"--disc dvd --running-time 1:30:00 --audio 0 no-such-film.mkv", "6590.59259259259", "", 0},
      // A path from the root is a file, never an option, on Windows as well.
      {"--disc dvd --running-time 1:30:00 --audio 0 /films/a.mkv", "6590.59259259259", "", 0},
  });
}

// "--" ends the options, after --check's files as well: what follows is the media file, which a
// build without a demuxer cannot read and says so.
TEST(OrvelaneCalc, AfterTheOptionsComesTheMediaFile) {
  // In both command lines the last word looks like an option but stands after "--". The second
  // also shows that "--" ends the list of files that --check collects, so the word is not taken as
  // one more of them.
  for (const char* arguments :
       {"--disc dvd --running-time 1:00:00 -- --json", "--disc dvd --check enc.mkv -- --json"}) {
    SCOPED_TRACE(arguments);
    const Outcome outcome = runWords(arguments);
    // The command line itself is valid, so the failure to read the film is status 1 and not 2.
    EXPECT_EQ(outcome.status, 1);
    // Had the last word been taken as the --json option, an error object would be here.
    EXPECT_EQ(outcome.out, "");
    // The expected message depends on how the tests were built: with media support the file is
    // looked for and not found, without it the film is refused whatever its name.
    EXPECT_EQ(outcome.err, ORVELANE_MEDIA ? "orvelane-calc: --json: No such file or directory\n"
                                          : "orvelane-calc: this build cannot read films\n");
  }
}

// The window's cleaning, clamps and initial texts: what the window shows for the same keys.
TEST(OrvelaneCalc, AsTypedInvocations) {
  // Options left out keep the window's initial texts, a film of 2:25:16 with credits from 2:15:34,
  // which is why the first row matches the strict figure. Odd input is repaired, not refused: 1a92
  // becomes 192, 30 hours become 23 (82800 s, giving 427.95), and a lone 8716 is held to 59
  // seconds. Credits starting at 0 leave a main part of 0 s: space left over 0 is a division by
  // zero, while a disc of 0 MB makes it 0 / 0, the invalid operation.
  expectOutcomes({
      {"--as-typed --disc dvd --audio 192 --credits-bitrate 200", "4167.93754610278", "", 0},
      {"--as-typed --disc=4450 --audio=192 --credits-bitrate=200", "4167.93754610278", "", 0},
      {"--as-typed --disc dvd-dl", "7395.88893988068", "", 0},
      {"--as-typed --disc DVD --audio 192 --credits-bitrate 200", "4167.93754610278", "", 0},
      {"--as-typed --disc bd-ql --audio 640", "111335.971546581", "", 0},
      {"--as-typed --disc dvd --audio 1a92", "3890.44240477283", "", 0},
      {"--as-typed --disc dvd --running-time 30:0:0", "427.951690821256", "", 0},
      {"--as-typed --disc dvd --running-time 145:16", "10009.2485939258", "", 0},  // 0:59:16
      {"--as-typed --disc dvd --running-time 8716", "603387.830508475", "", 0},    // 0:00:59
      {"--as-typed --disc dvd --credits-bitrate 200 --decimal-separator ,", "4359,93754610278", "",
       0},
      {"--as-typed --disc 1 --running-time 0:0:1 --overhead 0", "8000", "", 0},
      {"--as-typed", "0", "", 0},
      {"--as-typed --credits-start 0:0:0 --disc dvd --credits-bitrate 200", "",
       "orvelane-calc: Floating point division by zero.", 1},
      {"--as-typed --disc 0 --running-time 0:0:1 --credits-start 0 --credits-bitrate 1 "
       "--overhead 0",
       "", "orvelane-calc: Invalid floating point operation.", 1},
      {"--as-typed --running-time 2147483648:0:0", "",
       "orvelane-calc: '2147483648' is not a valid integer value.", 1},
      {"--as-typed --audio 1 --audio 2", "",
       "orvelane-calc: --as-typed takes one --audio: the field holds one text", 2},
      {"--as-typed --running-time 1:2:3:4", "",
       "orvelane-calc: --running-time: a time is [[H:]M:]S, not '1:2:3:4'", 2},
  });
}

// What strict checking accepts, the window's cleaning leaves as it is.
// What strict checking accepts, the window's cleaning leaves as it is; what it refuses as not
// fitting, the window still answers.
TEST(OrvelaneCalc, StrictAndAsTypedAgreeOnEveryAcceptedValue) {
  // The fixed seed makes each run try the same cases, so a failure can be repeated. The values are
  // taken with % straight from the engine, whose sequence the C++ standard fixes, unlike the
  // results of the library's distributions.
  std::mt19937 random(11);
  // Gives 0 to limit - 1 as text. Each call advances the shared generator, so adding or reordering
  // calls changes every later case.
  auto number = [&](unsigned limit) { return std::to_string(random() % limit); };
  // Writes seconds as H:M:S without padding: 8716 gives 2:25:16 and 3605 gives 1:0:5, so single
  // digits between the colons are tried too.
  auto clock = [](unsigned seconds) {
    return std::to_string(seconds / 3600) + ":" + std::to_string(seconds / 60 % 60) + ":" +
           std::to_string(seconds % 60);
  };
  const char* discs[] = {"dvd", "dvd-dl", "bd", "bd-dl", "bd-xl", "bd-ql"};
  int fitted = 0;
  for (int i = 0; i < 200; ++i) {
    // Odd passes use a disc name and even ones a plain number of megabytes, where 0 can turn up as
    // well.
    const std::string disc = i % 2 ? discs[random() % 6] : number(130000);
    // The range is 2 to 86399 s, up to the strict limit of 23:59:59. The lower end of 2 leaves
    // room for credits that start at second 1, and keeps the modulus runningSeconds - 1 below from
    // being 0.
    const unsigned runningSeconds = 2 + random() % 86398;
    const std::string running = clock(runningSeconds);
    // Elements of a braced list are evaluated from left to right, so the audio is drawn before the
    // overhead with any compiler and the seed gives the same cases.
    std::vector<std::string> arguments{"--disc",     disc,       "--audio",        number(2000),
                                       "--overhead", number(10), "--running-time", running};
    // One pass in three has no credits. In the others the start lies from 1 to runningSeconds - 1,
    // which strict checking accepts, and it always comes with a bitrate because strict mode
    // refuses one without the other.
    if (i % 3) {
      const std::string start = clock(1 + random() % (runningSeconds - 1));
      arguments.insert(arguments.end(),
                       {"--credits-start", start, "--credits-bitrate", number(3000)});
    }
    // The strict run has to come before --as-typed is appended, since both runs use the same list
    // and must differ only in that last word.
    const Outcome strictOutcome = run(arguments);
    arguments.push_back("--as-typed");
    const Outcome typedOutcome = run(arguments);
    SCOPED_TRACE(running + " " + disc);
    // Status 2 would mean that strict checking refused a value this test holds to be valid. Status
    // 1 is allowed, because a random film may be too big for its disc.
    EXPECT_NE(strictOutcome.status, 2) << strictOutcome.err;
    EXPECT_EQ(typedOutcome.status, 0) << typedOutcome.err;
    if (strictOutcome.status == 0) {
      ++fitted;
      EXPECT_EQ(strictOutcome.out, typedOutcome.out);
    } else {
      EXPECT_TRUE(
          strictOutcome.err.starts_with("orvelane-calc: the film does not fit on the disc: "))
          << strictOutcome.err;
    }
  }
  // Guards against a test that proves nothing: the outputs are compared only when the film fits,
  // so more than half of the 200 cases must get that far.
  EXPECT_GT(fitted, 100);
}

// Parses the output with a real JSON reader and then looks at the raw text for what the reader
// hides. The planned size can be checked by hand: 33902004 kbit of main video, 116400 of credits
// video and 1690904 of audio and overhead over all 8716 s make 35709308 kbit, or 4463663500 bytes.
TEST(OrvelaneCalc, JsonReadsBack) {
  const Outcome outcome =
      runWords(std::string(kFilm) + "--disc dvd --audio 192 --credits-bitrate 200 --json");
  ASSERT_EQ(outcome.status, 0);
  std::istringstream text(outcome.out);
  boost::property_tree::ptree json;
  boost::property_tree::read_json(text, json);
  // Boost's property tree keeps each value as the text it read, so asking for strings compares the
  // digits as printed, with no rounding through a double. It also drops the difference between
  // 4450 and "4450", hence the searches in the raw text further down.
  EXPECT_EQ(json.get<std::string>("inputs.discSize"), "4450");
  EXPECT_EQ(json.get<std::string>("inputs.runningTime"), "2:25:16");
  EXPECT_EQ(json.get<std::string>("discBytes"), "4666163200");
  EXPECT_EQ(json.get<std::string>("creditsAmountKbit"), "116594");
  EXPECT_EQ(json.get<std::string>("creditsSizeMB"), "14.57425");
  EXPECT_EQ(json.get<std::string>("roundedCreditsSizeMB"), "15");
  EXPECT_EQ(json.get<std::string>("remainingSpaceMB"), "4435");
  EXPECT_EQ(json.get<int>("mainDurationSeconds"), 8134);
  EXPECT_EQ(json.get<std::string>("result"), "4167.93754610278");
  EXPECT_EQ(json.get<std::string>("resultKbps"), "4167.93754610278");
  EXPECT_EQ(json.get<std::string>("plannedBytes"), "4463663500");
  EXPECT_EQ(json.get<std::string>("plannedPercentOfDisc"), "95.66");
  // Numbers are numbers, not strings.
  EXPECT_NE(outcome.out.find("\"discBytes\":4666163200,"), std::string::npos);
  // The brace after the digits shows that resultKbps closes the object, so a successful run has no
  // error member behind it.
  EXPECT_NE(outcome.out.find("\"resultKbps\":4167.93754610278}"), std::string::npos);

  // A separator that JSON must escape still reads back.
  const Outcome quoted =
      runWords("--disc dvd --running-time 2:25:16 --decimal-separator \" --json");
  std::istringstream quotedText(quoted.out);
  boost::property_tree::read_json(quotedText, json);
  // The double quote is the decimal separator here: 4450 * 8000 / 8716 less 2 is 4082.44240477283.
  // "result" carries the chosen separator, so it has to be a string, and its quote must be escaped
  // for the parse above to succeed.
  EXPECT_EQ(json.get<std::string>("result"), "4082\"44240477283");

  // A failed calculation is an error object too.
  const Outcome failed =
      runWords("--as-typed --disc dvd --credits-start 0:0:0 --credits-bitrate 200 --json");
  EXPECT_EQ(failed.status, 1);
  // The error text stands without the program's name, and the object is the whole output: no
  // inputs or partial steps come with it.
  EXPECT_EQ(failed.out, "{\"error\": \"Floating point division by zero.\"}\n");
}

// --integer is what gets encoded, so the steps, the planned size and the JSON are at it.
TEST(OrvelaneCalc, TheWholeNumberIsWhatIsExplained) {
  const std::string film = std::string(kFilm) + "--disc dvd --audio 192 --credits-bitrate 200 ";
  // Cutting 4167.9375 to 4167 over the 8134 s before the credits saves 7626 kbit, or 953250 bytes,
  // so the planned size falls from 4463663500 to 4462710250. A plan still worked out at the
  // unrounded bitrate would show the larger number.
  const Outcome explained = runWords(film + "--integer --explain");
  EXPECT_NE(explained.out.find("Video bitrate:    4167 Kbps (rounded down from 4167.93754610278)\n"
                               "Planned size:     4462710250 bytes"),
            std::string::npos)
      << explained.out;
  const Outcome json = runWords(film + "--integer --json");
  EXPECT_NE(json.out.find("\"plannedBytes\":4462710250,"), std::string::npos) << json.out;
  // Both forms of the answer are cut to the whole number: the string in "result" and the number in
  // "resultKbps".
  EXPECT_NE(json.out.find("\"result\":\"4167\",\"resultKbps\":4167}"), std::string::npos)
      << json.out;
}

TEST(OrvelaneCalc, ExplainsEachStep) {
  const Outcome outcome =
      runWords(std::string(kFilm) + "--disc dvd --audio 192 --credits-bitrate 200 --explain");
  // The full report is compared, so any change to wording, padding or order of the steps must be
  // made here too. The steps can be followed down: 116594 kbit / 8000 is 14.57425 MB, rounded to
  // 15, 4450 - 15 leaves 4435 MB, and 4435 * 8000 / 8134 s is 4361.94 Kbps before audio and
  // overhead come off.
  EXPECT_EQ(outcome.out,
            "Running time:     2:25:16 = 8716 s\n"
            "Credits start:    2:15:34 = 8134 s\n"
            "Credits length:   582 s\n"
            "Credits amount:   116594 kbit (582 s * 200 Kbps + 192 Kbps + 2 Kbps)\n"
            "Credits size:     14.57425 MB (/ 8000), rounded to 15 MB\n"
            "Remaining space:  4435 MB (4450 MB - 15 MB)\n"
            "Main duration:    8134 s\n"
            "Total bitrate:    4361.93754610278 Kbps (4435 MB * 8000 / 8134 s), less 192 Kbps "
            "audio and 2 Kbps overhead\n"
            "Video bitrate:    4167.93754610278 Kbps\n"
            "Planned size:     4463663500 bytes = 4256.88 MiB = 95.66 % of the disc\n"
            "                  (audio and overhead run through the credits too; the credits size "
            "above counts them once)\n");
  const Outcome noCredits = runWords("--disc dvd --running-time 1:00:00 --explain");
  EXPECT_NE(noCredits.out.find("Credits:          not counted"), std::string::npos);
  // Needs --as-typed, as strict mode fails a film that cannot fit. 1 MB over 3600 s is 2.22 Kbps,
  // and taking 9000 of audio and 2 of overhead from it goes far below 0, where the answer is held.
  const Outcome tooSmall =
      runWords("--as-typed --disc 1 --audio 9000 --running-time 1:00:00 --explain");
  EXPECT_NE(
      tooSmall.out.find("Video bitrate:    0 Kbps (below 0, raised to 0: the disc is too small)"),
      std::string::npos);
}

// The command line and the window share one path: typing the same values gives the same text.
TEST(OrvelaneCalc, MatchesTheWindowForTheSameValues) {
  // A seed of its own, fixed for the same reason: a mismatch comes back on the next run.
  std::mt19937 random(7);
  auto number = [&](unsigned limit) { return std::to_string(random() % limit); };
  for (int i = 0; i < 300; ++i) {
    const std::string disc = number(130000), audio = number(2000), credits = number(3000),
                      overhead = number(10);
    // Running time and credits start are drawn independently, each up to 3:59:59, so the credits
    // may start after the film ends or at 0:0:0. Those cases are wanted: both sides must then give
    // the same odd answer or the same error.
    const std::string running[] = {number(4), number(60), number(60)};
    const std::string start[] = {number(4), number(60), number(60)};
    const Outcome cli = run({"--as-typed", "--disc", disc, "--audio", audio, "--credits-bitrate",
                             credits, "--overhead", overhead, "--running-time",
                             running[0] + ":" + running[1] + ":" + running[2], "--credits-start",
                             start[0] + ":" + start[1] + ":" + start[2]});

    // A new form for each pass, so no text or error message is left over from the one before.
    orvelane::testing::FormFixture window;
    window.form.windowShown();
    // All the values given on the command line are typed, with each time split over its three
    // fields, so none of the form's initial texts enters the comparison. The first entry spells
    // out std::pair because the braced ones after it take their type from it.
    for (auto [field, text] : {std::pair{&window.form.diskSize, disc},
                               {&window.form.audioBitrate, audio},
                               {&window.form.overheadEdit, overhead},
                               {&window.form.mHour, running[0]},
                               {&window.form.mMinute, running[1]},
                               {&window.form.mSecond, running[2]},
                               {&window.form.tHour, start[0]},
                               {&window.form.tMinute, start[1]},
                               {&window.form.tSecond, start[2]},
                               {&window.form.titlesBitrate, credits}}) {
      static_cast<TEdit*>(field)->userEdit(text);
    }
    SCOPED_TRACE(disc + " " + audio + " " + credits);
    if (cli.status == 0) {
      // The command line adds only the line break to the text that the window shows.
      EXPECT_EQ(cli.out, window.form.vbrEdit.text() + "\n");
    } else {
      // ASSERT, not EXPECT: back() on an empty list is undefined, so the test must stop if the
      // window reported nothing.
      ASSERT_FALSE(window.errors.messages.empty());
      // The last message is the one compared, as typing field by field may have raised others on
      // the way. The command line puts its name in front of the same text.
      EXPECT_EQ(cli.err, "orvelane-calc: " + errorBoxText(window.errors.messages.back()) + "\n");
    }
  }
}

}  // namespace
}  // namespace orvelane::calc
