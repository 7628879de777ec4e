#include <gtest/gtest.h>

#include <boost/property_tree/json_parser.hpp>
#include <boost/property_tree/ptree.hpp>
#include <random>
#include <sstream>

#include "calc_command.h"
#include "fakes.h"

namespace orvelane::calc {
namespace {

Outcome runWords(const std::string& commandLine) {
  std::istringstream words(commandLine);
  std::vector<std::string> arguments;
  for (std::string word; words >> word;)
    arguments.push_back(word);
  return run(arguments);
}

TEST(OrvelaneCalc, Invocations) {
  struct Row {
    const char* arguments;
    const char* out;  // the first line of stdout
    const char* err;  // the first line of stderr
    int status;
  } rows[] = {
      {"--disc dvd --audio 192 --credits-bitrate 200", "4167.93754610278", "", 0},
      {"--disc=4450 --audio=192 --credits-bitrate=200", "4167.93754610278", "", 0},
      {"--disc dvd-dl", "7395.88893988068", "", 0},
      {"--disc bd-ql --audio 640", "111335.971546581", "", 0},
      {"--disc dvd --audio 1a92", "3890.44240477283", "", 0},
      {"--disc dvd --running-time 30:0:0", "427.951690821256", "", 0},
      {"--disc dvd --running-time 145:16", "10009.2485939258", "", 0},  // M:S, 0:59:16
      {"--disc dvd --running-time 8716", "603387.830508475", "", 0},    // S: 0:00:59
      {"--disc dvd --credits-bitrate 200 --decimal-separator ,", "4359,93754610278", "", 0},
      {"--disc 1 --running-time 0:0:1 --overhead 0", "8000", "", 0},
      {"", "0", "", 0},
      {"--credits-start 0:0:0 --disc dvd --credits-bitrate 200", "",
       "Floating point division by zero.", 1},
      {"--disc 0 --running-time 0:0:1 --credits-start 0 --credits-bitrate 1 --overhead 0", "",
       "Invalid floating point operation.", 1},
      {"--running-time 2147483648:0:0", "", "'2147483648' is not a valid integer value.", 1},
      {"--bogus", "", "orvelane-calc: unknown option '--bogus'", 2},
      {"--audio", "", "orvelane-calc: option '--audio' needs a value", 2},
      {"--decimal-separator ,,", "", "orvelane-calc: the decimal separator must be one character",
       2},
      {"--running-time 1:2:3:4", "", "orvelane-calc: a time is [[H:]M:]S, not '1:2:3:4'", 2},
      {"--explain --json", "", "orvelane-calc: --explain and --json cannot be given together", 2},
      {"--help=yes", "", "orvelane-calc: unknown option '--help=yes'", 2},
      {"--version", "orvelane-calc 1.0.0", "", 0},
      {"--help", "Usage: orvelane-calc [--disc MB|dvd|dvd-dl|bd|bd-dl|bd-xl|bd-ql] [--audio KBPS]",
       "", 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.arguments);
    const Outcome outcome = runWords(row.arguments);
    EXPECT_EQ(outcome.out.substr(0, outcome.out.find('\n')), row.out);
    EXPECT_EQ(outcome.err.substr(0, outcome.err.find('\n')), row.err);
    EXPECT_EQ(outcome.status, row.status);
    if (row.status == 2) {
      EXPECT_NE(outcome.err.find("Usage:"), std::string::npos);
    }
  }
}

TEST(OrvelaneCalc, JsonReadsBack) {
  const Outcome outcome = runWords("--disc dvd --audio 192 --credits-bitrate 200 --json");
  ASSERT_EQ(outcome.status, 0);
  std::istringstream text(outcome.out);
  boost::property_tree::ptree json;
  boost::property_tree::read_json(text, json);
  EXPECT_EQ(json.get<std::string>("inputs.discSize"), "4450");
  EXPECT_EQ(json.get<std::string>("inputs.runningTime"), "2:25:16");
  EXPECT_EQ(json.get<std::string>("discBytes"), "4666163200");
  EXPECT_EQ(json.get<std::string>("creditsAmountKbit"), "116594");
  EXPECT_EQ(json.get<std::string>("creditsSizeMB"), "14.57425");
  EXPECT_EQ(json.get<std::string>("roundedCreditsSizeMB"), "15");
  EXPECT_EQ(json.get<std::string>("remainingSpaceMB"), "4435");
  EXPECT_EQ(json.get<int>("mainDurationSeconds"), 8134);
  EXPECT_EQ(json.get<std::string>("result"), "4167.93754610278");

  // A separator that JSON must escape still reads back.
  const Outcome quoted = runWords("--disc dvd --decimal-separator \" --json");
  std::istringstream quotedText(quoted.out);
  boost::property_tree::read_json(quotedText, json);
  EXPECT_EQ(json.get<std::string>("result"), "4082\"44240477283");
}

TEST(OrvelaneCalc, ExplainsEachStep) {
  const Outcome outcome = runWords("--disc dvd --audio 192 --credits-bitrate 200 --explain");
  EXPECT_EQ(outcome.out,
            "Running time:     2:25:16 = 8716 s\n"
            "Credits start:    2:15:34 = 8134 s\n"
            "Credits length:   582 s\n"
            "Credits amount:   116594 kbit (582 s * 200 Kbps + 192 Kbps + 2 Kbps)\n"
            "Credits size:     14.57425 MB (/ 8000), rounded to 15 MB\n"
            "Remaining space:  4435 MB (4450 MB - 15 MB)\n"
            "Main duration:    8134 s\n"
            "Video bitrate:    4167.93754610278 Kbps\n");
  const Outcome noCredits = runWords("--disc dvd --explain");
  EXPECT_NE(noCredits.out.find("Credits:          not counted"), std::string::npos);
}

// The command line and the window share one path: typing the same values gives the same text.
TEST(OrvelaneCalc, MatchesTheWindowForTheSameValues) {
  std::mt19937 random(7);
  auto number = [&](unsigned limit) { return std::to_string(random() % limit); };
  for (int i = 0; i < 300; ++i) {
    const std::string disc = number(130000), audio = number(2000), credits = number(3000),
                      overhead = number(10);
    const std::string running[] = {number(4), number(60), number(60)};
    const std::string start[] = {number(4), number(60), number(60)};
    const Outcome cli =
        run({"--disc", disc, "--audio", audio, "--credits-bitrate", credits, "--overhead", overhead,
             "--running-time", running[0] + ":" + running[1] + ":" + running[2], "--credits-start",
             start[0] + ":" + start[1] + ":" + start[2]});

    orvelane::testing::FormFixture window;
    window.form.windowShown();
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
      EXPECT_EQ(cli.out, window.form.vbrEdit.text() + "\n");
    } else {
      ASSERT_FALSE(window.errors.messages.empty());
      EXPECT_EQ(cli.err, errorBoxText(window.errors.messages.back()) + "\n");
    }
  }
}

}  // namespace
}  // namespace orvelane::calc
