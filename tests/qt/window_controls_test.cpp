// SPDX-License-Identifier: MIT
#include <QAccessible>

#include "orvelane/presets.h"
#include "window_fixture.h"

namespace orvelane::qt::testing {
namespace {

using ControlsTest = WindowTest;

std::string shown(QLineEdit* field) {
  return field->text().toStdString();
}

TEST_F(ControlsTest, TypeToFindInTheDiscListChoosesTheDiscAndCalculates) {
  ASSERT_EQ(focused(), "mediaTypeSelect");
  QTest::keyClick(list("mediaTypeSelect"), Qt::Key_D);

  EXPECT_EQ(list("mediaTypeSelect")->currentRow(), 0);
  EXPECT_EQ(shown(edit("diskSize")), "4450");
  EXPECT_EQ(shown(edit("diskSizeBytes")), "4666163200");
  EXPECT_EQ(shown(edit("vbrEdit")), "4082.44240477283");
  ASSERT_FALSE(fakes.clipboard.texts.empty());
  EXPECT_EQ(fakes.clipboard.texts.back(), "4082.44240477283");

  // "DVD-R D" goes on to the double-layer disc; Qt's own search would have stayed put.
  for (const Qt::Key key :
       {Qt::Key_V, Qt::Key_D, Qt::Key_Minus, Qt::Key_R, Qt::Key_Space, Qt::Key_D})
    QTest::keyClick(list("mediaTypeSelect"), key, Qt::NoModifier, 10);
  EXPECT_EQ(list("mediaTypeSelect")->currentRow(), 1);
  EXPECT_EQ(shown(edit("diskSize")), "8060");
}

TEST_F(ControlsTest, ArrowsHomeEndAndPagesAreSelectionsByTheUser) {
  QListWidget* audio = list("audioBitrateSelect");
  audio->setFocus();
  const struct {
    Qt::Key key;
    int row;
  } steps[] = {{Qt::Key_Down, 0}, {Qt::Key_Down, 1},      {Qt::Key_End, audio->count() - 1},
               {Qt::Key_Home, 0}, {Qt::Key_PageDown, -2}, {Qt::Key_Up, -3}};
  int previousRow = audio->currentRow();
  for (const auto& step : steps) {
    QTest::keyClick(audio, step.key);
    const int row = audio->currentRow();
    if (step.row >= 0) {
      EXPECT_EQ(row, step.row);
    } else if (step.row == -2) {
      EXPECT_GT(row, previousRow);
    }
    ASSERT_GE(row, 0);
    EXPECT_EQ(audio->selectedItems(), QList<QListWidgetItem*>{audio->item(row)});
    EXPECT_EQ(fakes.form.audioBitrateSelect.itemIndex(), row);
    EXPECT_EQ(shown(edit("audioBitrate")), std::string(kAudioBitrates[row]));
    previousRow = row;
  }
}

TEST_F(ControlsTest, MouseSelectionRunsTheClickHandlerEvenOnTheSelectedItem) {
  QListWidget* credits = list("titlesBitrateSelect");
  const QPoint second = credits->visualItemRect(credits->item(1)).center();
  QTest::mouseClick(credits->viewport(), Qt::LeftButton, {}, second);
  EXPECT_EQ(shown(edit("titlesBitrate")), std::string(kCreditsBitrates[1]));

  edit("titlesBitrate")->setFocus();
  edit("titlesBitrate")->selectAll();
  QTest::keyClicks(edit("titlesBitrate"), "555");
  EXPECT_EQ(fakes.form.titlesBitrate.text(), "555");
  QTest::mouseClick(credits->viewport(), Qt::LeftButton, {}, second);
  EXPECT_EQ(shown(edit("titlesBitrate")), std::string(kCreditsBitrates[1]));
}

TEST_F(ControlsTest, ASelectionByTheProgramShowsWithoutAClick) {
  const std::size_t copies = fakes.clipboard.texts.size();
  fakes.form.mediaTypeSelect.setItemIndex(3);
  EXPECT_EQ(list("mediaTypeSelect")->currentRow(), 3);
  EXPECT_EQ(fakes.form.diskSize.text(), "");
  EXPECT_EQ(fakes.clipboard.texts.size(), copies);

  fakes.form.mediaTypeSelect.setItemIndex(-1);
  EXPECT_EQ(list("mediaTypeSelect")->currentRow(), -1);  // the focus mark is only painted
  EXPECT_TRUE(list("mediaTypeSelect")->selectedItems().isEmpty());
}

// The mark is painted on the first row, which is neither selected nor the current row: a screen
// reader would read a current row as the one chosen.
TEST_F(ControlsTest, TheDiscListShowsItsFocusOnTheFirstRowWithoutSelectingIt) {
  QListWidget* discs = list("mediaTypeSelect");
  ASSERT_EQ(focused(), "mediaTypeSelect");
  EXPECT_FALSE(discs->currentIndex().isValid());
  EXPECT_TRUE(discs->selectedItems().isEmpty());
  EXPECT_EQ(fakes.form.mediaTypeSelect.itemIndex(), -1);
  EXPECT_EQ(shown(edit("diskSize")), "");
  QAccessibleInterface* rows = QAccessible::queryAccessibleInterface(discs);
  ASSERT_NE(rows, nullptr);
  ASSERT_EQ(rows->childCount(), discs->count());
  for (int i = 0; i < rows->childCount(); ++i)
    EXPECT_FALSE(rows->child(i)->state().focused) << i;

  const QRect firstRow = discs->visualItemRect(discs->item(0));
  const QImage marked = discs->viewport()->grab(firstRow).toImage();
  edit("mHour")->setFocus();
  const QImage unmarked = discs->viewport()->grab(firstRow).toImage();
  EXPECT_NE(marked, unmarked);
  discs->setFocus();
  EXPECT_EQ(discs->viewport()->grab(firstRow).toImage(), marked);
}

// A single-selection list box cannot be emptied by the user.
TEST_F(ControlsTest, CtrlClickOrAClickBelowTheItemsKeepsTheSelection) {
  QListWidget* credits = list("titlesBitrateSelect");
  const QPoint second = credits->visualItemRect(credits->item(1)).center();
  QTest::mouseClick(credits->viewport(), Qt::LeftButton, {}, second);
  ASSERT_EQ(fakes.form.titlesBitrateSelect.itemIndex(), 1);

  QTest::mouseClick(credits->viewport(), Qt::LeftButton, Qt::ControlModifier, second);
  EXPECT_EQ(credits->selectedItems().size(), 1);
  EXPECT_EQ(credits->currentRow(), 1);
  EXPECT_EQ(fakes.form.titlesBitrateSelect.itemIndex(), 1);

  const QRect last = credits->visualItemRect(credits->item(credits->count() - 1));
  if (last.bottom() + 4 < credits->viewport()->height()) {
    QTest::mouseClick(credits->viewport(), Qt::LeftButton, {},
                      {last.center().x(), last.bottom() + 3});
    EXPECT_EQ(credits->selectedItems().size(), 1);
  }
  EXPECT_EQ(fakes.form.titlesBitrateSelect.itemIndex(), 1);
}

// The pause between two keys is the user's, even when the first key's change took long.
TEST_F(ControlsTest, TypeToFindJudgesThePauseByWhenTheKeysWerePressed) {
  QListWidget* discs = list("mediaTypeSelect");
  const auto press = [&](Qt::Key key, const QString& text, ulong timestamp) {
    QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier, text);
    event.setTimestamp(timestamp);
    QApplication::sendEvent(discs, &event);
  };
  press(Qt::Key_B, "b", 100000);
  QTest::qWait(600);  // handled late, as behind a slow calculation
  press(Qt::Key_D, "d", 100100);
  EXPECT_EQ(fakes.form.mediaTypeSelect.itemIndex(), 2);  // "BD-R" for "bd", not "DVD-R" for "d"

  press(Qt::Key_D, "d", 100700);  // a real pause: a new search
  EXPECT_EQ(fakes.form.mediaTypeSelect.itemIndex(), 0);

  // Keys passed on by an accessibility bridge carry no time: the pause is the one they arrive with.
  QTest::qWait(600);
  press(Qt::Key_B, "b", 0);
  EXPECT_EQ(fakes.form.mediaTypeSelect.itemIndex(), 2);
  QTest::qWait(600);
  press(Qt::Key_D, "d", 0);
  EXPECT_EQ(fakes.form.mediaTypeSelect.itemIndex(), 0);  // "DVD-R", not "bd" again
  press(Qt::Key_B, "b", 0);  // no pause: "db" begins no disc, and the choice stays
  EXPECT_EQ(fakes.form.mediaTypeSelect.itemIndex(), 0);
}

TEST_F(ControlsTest, EditsRunTheChangeHandlerAndNormalisedTextsShowAtOnce) {
  QLineEdit* minutes = edit("mMinute");
  minutes->setFocus();
  minutes->selectAll();
  QTest::keyClicks(minutes, "9");
  EXPECT_EQ(fakes.form.mMinute.text(), "9");
  QTest::keyClicks(minutes, "9");
  EXPECT_EQ(shown(minutes), "59");  // 99 is clamped as it is typed

  QTest::keyClicks(minutes, "x");
  EXPECT_EQ(shown(minutes), "59");
  QTest::keyClick(minutes, Qt::Key_Backspace);
  QTest::keyClick(minutes, Qt::Key_Backspace);
  EXPECT_EQ(shown(minutes), "0");  // an empty field reads as zero
}

TEST_F(ControlsTest, TheCreditLineOpensTheContactPage) {
  QWidget* credit = control("Label8");
  EXPECT_EQ(credit->cursor().shape(), Qt::PointingHandCursor);
  EXPECT_EQ(credit->palette().color(QPalette::WindowText),
            QApplication::palette().color(QPalette::Highlight));
  QTest::mouseClick(credit, Qt::LeftButton);
  ASSERT_EQ(fakes.shell.urls.size(), 1u);
  EXPECT_EQ(fakes.shell.urls[0], kContactPage);

  // Without a mouse: F1 from any field, and a screen reader's press of the link.
  edit("mMinute")->setFocus();
  QTest::keyClick(edit("mMinute"), Qt::Key_F1);
  ASSERT_EQ(fakes.shell.urls.size(), 2u);
  EXPECT_EQ(focused(), "mMinute");  // the focus stays where it was
  QAccessibleInterface* link = QAccessible::queryAccessibleInterface(credit);
  ASSERT_NE(link, nullptr);
  EXPECT_EQ(link->role(), QAccessible::Link);
  EXPECT_EQ(link->text(QAccessible::Name), QString::fromUtf8("Разработчик: Жуварнис"));
  ASSERT_NE(link->actionInterface(), nullptr);
  link->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
  ASSERT_EQ(fakes.shell.urls.size(), 3u);
  EXPECT_EQ(fakes.shell.urls[2], kContactPage);
}

TEST_F(ControlsTest, TheWindowIsAFrameTitledAsItIsForScreenReaders) {
  QAccessibleInterface* top = QAccessible::queryAccessibleInterface(window.get());
  ASSERT_NE(top, nullptr);
  EXPECT_EQ(top->role(), QAccessible::Window);
  EXPECT_EQ(top->text(QAccessible::Name), QStringLiteral("Orvelane"));
}

}  // namespace
}  // namespace orvelane::qt::testing
