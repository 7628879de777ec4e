// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "orvelane/presets.h"
#include "orvelane/testing/fakes.h"

namespace orvelane {
namespace {

class ChangeChain : public ::testing::Test {
 protected:
  void SetUp() override {
    form.windowShown();
    form.vbrEdit.setObserver([this](const std::string&) { ++resultWrites; });
  }
  // Every text field, in a fixed order, for comparing whole states.
  std::vector<std::string> texts() {
    std::vector<std::string> all;
    for (const char* name :
         {"diskSize", "diskSizeBytes", "audioBitrate", "titlesBitrate", "mHour", "mMinute",
          "mSecond", "tHour", "tMinute", "tSecond", "overheadEdit", "vbrEdit"}) {
      all.push_back(form.findEdit(name)->text());
    }
    return all;
  }

  testing::FormFixture f;
  TForm1& form = f.form;
  int resultWrites = 0;
};

TEST_F(ChangeChain, FirstDiscChoiceFromAFreshForm) {
  EXPECT_TRUE(form.vbrEdit.text().empty());
  form.mediaTypeSelect.userSelect(0);

  EXPECT_EQ(texts(), (std::vector<std::string>{"4450", "4666163200", "0", "0", "2", "25", "16", "2",
                                               "15", "34", "2", "4082.44240477283"}));
  EXPECT_EQ(f.clipboard.texts, std::vector<std::string>(3, "4082.44240477283"));
  EXPECT_EQ(resultWrites, 1);
  EXPECT_EQ(form.mediaTypeSelect.itemIndex(), 0);
  EXPECT_EQ(form.audioBitrateSelect.itemIndex(), -1);
  EXPECT_EQ(form.titlesBitrateSelect.itemIndex(), -1);
  EXPECT_TRUE(f.errors.messages.empty());
}

TEST_F(ChangeChain, PresetsFillTheirFields) {
  form.mediaTypeSelect.userSelect(5);
  EXPECT_EQ(form.diskSize.text(), "122000");
  EXPECT_EQ(form.diskSizeBytes.text(), "127926272000");
  form.audioBitrateSelect.userSelect(14);
  EXPECT_EQ(form.audioBitrate.text(), "1509");
  form.titlesBitrateSelect.userSelect(0);
  EXPECT_EQ(form.titlesBitrate.text(), "200");

  const auto clipboardBefore = f.clipboard.texts.size();
  form.mediaTypeSelect.userSelect(5);  // the disc size already holds 122000
  EXPECT_EQ(f.clipboard.texts.size(), clipboardBefore);

  for (std::size_t i = 0; i < kDiscPresets.size(); ++i) {
    form.mediaTypeSelect.userSelect(static_cast<int>(i));
    EXPECT_EQ(form.diskSize.text(), kDiscPresets[i].megabytes);
  }
}

TEST_F(ChangeChain, ClearingTheDiscSizeComputesNothing) {
  form.mediaTypeSelect.userSelect(0);
  const auto before = texts();
  const auto clipboardBefore = f.clipboard.texts.size();
  form.diskSize.userEdit("");
  EXPECT_EQ(f.clipboard.texts.size(), clipboardBefore);
  EXPECT_EQ(form.diskSizeBytes.text(), before[1]);
  EXPECT_EQ(form.vbrEdit.text(), before.back());

  form.mMinute.userEdit("26");  // normalises the disc size to 0, which runs its own chain
  EXPECT_EQ(form.diskSize.text(), "0");
  EXPECT_EQ(form.diskSizeBytes.text(), "0");
  EXPECT_EQ(form.vbrEdit.text(), "0");
}

TEST_F(ChangeChain, LettersAreCleanedAndRecalculated) {
  form.mediaTypeSelect.userSelect(0);
  const auto clipboardBefore = f.clipboard.texts.size();
  form.mMinute.userEdit("25x");
  EXPECT_EQ(form.mMinute.text(), "25");
  EXPECT_EQ(f.clipboard.texts.size(), clipboardBefore + 2);  // the nested chain, then the outer

  form.diskSize.userEdit("abc");
  EXPECT_EQ(form.diskSize.text(), "0");
  EXPECT_EQ(form.diskSizeBytes.text(), "0");
  EXPECT_EQ(f.clipboard.texts.size(), clipboardBefore + 4);
}

TEST_F(ChangeChain, PastedHugeHoursShowTheMessageTwice) {
  form.mediaTypeSelect.userSelect(0);
  const auto before = texts();
  form.mHour.userEdit("x2147483648");
  const std::string message = "'2147483648' is not a valid integer value";
  EXPECT_EQ(f.errors.messages, std::vector<std::string>(2, message));
  EXPECT_EQ(form.mHour.text(), "2147483648");
  EXPECT_EQ(form.vbrEdit.text(), before.back());
}

TEST_F(ChangeChain, DiscChoiceWithHugeHoursShowsTheMessageOnce) {
  form.mediaTypeSelect.userSelect(0);
  form.mHour.userEdit("2147483648");
  f.errors.messages.clear();
  const auto before = texts();

  form.mediaTypeSelect.userSelect(2);
  EXPECT_EQ(f.errors.messages,
            std::vector<std::string>{"'2147483648' is not a valid integer value"});
  EXPECT_EQ(form.diskSize.text(), "23800");
  EXPECT_EQ(form.diskSizeBytes.text(), before[1]);
  EXPECT_EQ(form.vbrEdit.text(), before.back());
}

TEST_F(ChangeChain, ZeroMainDurationKeepsTheLastResult) {
  form.mediaTypeSelect.userSelect(0);
  form.audioBitrate.userEdit("192");
  form.titlesBitrate.userEdit("200");
  ASSERT_EQ(form.vbrEdit.text(), "4167.93754610278");
  form.tHour.userEdit("0");
  form.tMinute.userEdit("0");
  const auto clipboardBefore = f.clipboard.texts;
  ASSERT_EQ(form.vbrEdit.text(), clipboardBefore.back());
  form.tSecond.userEdit("0");
  EXPECT_EQ(f.errors.messages, std::vector<std::string>{"Floating point division by zero"});
  EXPECT_EQ(form.vbrEdit.text(), clipboardBefore.back());
  EXPECT_EQ(f.clipboard.texts.back(), clipboardBefore.back());
  // The next change computes normally again.
  form.tSecond.userEdit("1");
  EXPECT_EQ(f.errors.messages.size(), 1u);
  EXPECT_NE(form.vbrEdit.text(), clipboardBefore.back());
}

TEST_F(ChangeChain, UnavailableClipboardStillShowsTheResult) {
  form.mediaTypeSelect.userSelect(0);
  f.clipboard.unavailable = true;
  form.audioBitrate.userEdit("192");
  EXPECT_EQ(form.vbrEdit.text(), "3890.44240477283");
  EXPECT_FALSE(f.errors.messages.empty());
  EXPECT_EQ(f.errors.messages.back(), "Cannot open clipboard");
}

TEST_F(ChangeChain, SameResultIsPlacedOnTheClipboardAgain) {
  form.mediaTypeSelect.userSelect(0);
  const int writesBefore = resultWrites;
  const auto clipboardBefore = f.clipboard.texts.size();
  form.overheadEdit.userEdit("2");
  EXPECT_EQ(resultWrites, writesBefore);
  EXPECT_EQ(f.clipboard.texts.size(), clipboardBefore + 1);
}

TEST_F(ChangeChain, CommaSeparatorAndTheContactPage) {
  f.separator.separator = U',';
  form.mediaTypeSelect.userSelect(0);
  EXPECT_EQ(form.vbrEdit.text(), "4082,44240477283");
  form.userClicksLabel8();
  EXPECT_EQ(f.shell.urls, std::vector<std::string>{std::string(kContactPage)});
}

TEST(CreationMode, NestedErrorLeavesThroughTheSet) {
  testing::FormFixture f;
  try {
    f.form.mHour.setText("x2147483648");
    ADD_FAILURE() << "no error left the set";
  } catch (const Exception& error) {
    EXPECT_EQ(error.message(), "'2147483648' is not a valid integer value");
  }
  EXPECT_TRUE(f.errors.messages.empty());
  EXPECT_EQ(f.form.mHour.text(), "2147483648");
  EXPECT_TRUE(f.clipboard.texts.empty());
}

}  // namespace
}  // namespace orvelane
