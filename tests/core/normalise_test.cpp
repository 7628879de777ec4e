// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <functional>

#include "orvelane/normalise.h"
#include "orvelane/testing/fakes.h"

namespace orvelane {
namespace {

TEST(FormatDigits, KeepsTheDigitsOfTheFirst18Characters) {
  struct Row {
    const char* text;
    const char* digits;
  } rows[] = {
      {"", "0"},
      {"abc", "0"},
      {"   ", "0"},
      {"4.37", "437"},
      {" 1 200 ", "1200"},
      {"-5", "5"},
      {"0015", "0015"},
      {"12345678901234567890", "123456789012345678"},
      {"abcdefghijklmnopqr123", "0"},
      // Cyrillic letters are one character each, not two bytes.
      {"ЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖ9", "9"},
      {"ЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖ9", "0"},
      {"\xff\xfe"
       "12",
       "12"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    EXPECT_EQ(formatDigits(row.text), row.digits);
    EXPECT_FALSE(isFormattedDigits(row.text) && std::string_view(row.text) != row.digits);
  }
}

// The shortcut the change chain takes must agree with the rule it skips.
TEST(FormatDigits, IsFormattedExactlyWhenFormattingChangesNothing) {
  for (const char* text : {"", "0", "0015", "4.37", "123456789012345678", "1234567890123456789",
                           "-5", "12 ", "\xd9\xa3", "9"}) {
    SCOPED_TRACE(text);
    EXPECT_EQ(isFormattedDigits(text), formatDigits(text) == text);
  }
}

TEST(StrToInt, ConvertsOnlyDecimalIntegersInRange) {
  EXPECT_EQ(strToInt("2147483647"), 2147483647);
  EXPECT_EQ(strToInt("0023"), 23);
  EXPECT_EQ(strToInt("-2147483648"), -2147483647 - 1);
  EXPECT_EQ(strToInt64("999999999999999999"), 999999999999999999);
  for (const char* bad : {"2147483648", "", "-", "12a", " 1", "+-1", "99999999999999999999"}) {
    SCOPED_TRACE(bad);
    try {
      strToInt(bad);
      ADD_FAILURE() << "converted";
    } catch (const Exception& error) {
      EXPECT_EQ(error.message(), std::string("'") + bad + "' is not a valid integer value");
    }
  }
}

std::string messageOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const Exception& error) {
    return error.message();
  }
  return "no error";
}

class FormatControlDigits : public ::testing::Test {
 protected:
  testing::FormFixture f;
  TForm1& form = f.form;
};

TEST_F(FormatControlDigits, ReducesToDigitsAndClampsTheTimes) {
  struct Row {
    TLabeledEdit TForm1::*field;
    const char* text;
    const char* normalised;
  } rows[] = {
      {&TForm1::mSecond, "0060", "59"},
      {&TForm1::mHour, "0023", "0023"},
      {&TForm1::tMinute, "60", "59"},
      {&TForm1::mHour, "2147483647", "23"},
      {&TForm1::mHour, "x99", "23"},
      {&TForm1::tHour, "24", "23"},
      {&TForm1::tSecond, "", "0"},
      {&TForm1::audioBitrate, "1a92", "192"},
      {&TForm1::diskSize, " 4 450 ", "4450"},
      {&TForm1::overheadEdit, "-5", "5"},
  };
  form.windowShown();
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    (form.*row.field).setText(row.text);
    EXPECT_EQ((form.*row.field).text(), row.normalised);
  }
  // The empty fields became "0" on the way, the byte count included; the result is never rewritten.
  EXPECT_EQ(form.titlesBitrate.text(), "0");
  EXPECT_EQ(form.diskSizeBytes.text(), "4666163200");
  EXPECT_NE(form.vbrEdit.text().find('.'), std::string::npos);
  EXPECT_TRUE(f.errors.messages.empty());
}

TEST_F(FormatControlDigits, AFailedClampStopsTheClampsAfterIt) {
  const std::string tooLarge = "'2147483648' is not a valid integer value";
  EXPECT_EQ(messageOf([&] { form.mHour.setText("2147483648"); }), tooLarge);
  // The seconds clamp comes after the hours clamp, so it never runs while mHour holds this.
  EXPECT_EQ(messageOf([&] { form.tSecond.setText("77"); }), tooLarge);
  EXPECT_EQ(form.mHour.text(), "2147483648");
  EXPECT_EQ(form.tSecond.text(), "77");
  form.mHour.setText("5");
  EXPECT_EQ(form.tSecond.text(), "59");
}

TEST_F(FormatControlDigits, WritesNothingWhenEveryFieldIsFinal) {
  form.diskSize.setText("4450");
  const auto clipboardBefore = f.clipboard.texts.size();
  int writes = 0;
  for (const char* name :
       {"diskSize", "diskSizeBytes", "audioBitrate", "mHour", "mMinute", "mSecond", "overheadEdit",
        "titlesBitrate", "tHour", "tMinute", "tSecond", "vbrEdit"}) {
    form.findEdit(name)->setObserver([&](const std::string&) { ++writes; });
  }
  form.formatControlDigits();
  EXPECT_EQ(writes, 0);
  EXPECT_EQ(f.clipboard.texts.size(), clipboardBefore);
}

}  // namespace
}  // namespace orvelane
