// SPDX-License-Identifier: MIT
#include <QLabel>
#include <QScreen>
#include <QScrollBar>

#include "orvelane/ui/form_description.h"
#include "orvelane/ui/qt/app_icon.h"
#include "orvelane/ui/qt/form_fonts.h"
#include "orvelane/ui/window_placement.h"
#include "window_fixture.h"

namespace orvelane::qt::testing {
namespace {

using LayoutTest = WindowTest;

// The four numbers are scaled one at a time by the primary screen's logical DPI, rounded to a
// whole number first. A difference of one pixel in a test can therefore come from rounding.
QRect designed(const ui::Bounds& bounds) {
  const int dpi = qRound(QGuiApplication::primaryScreen()->logicalDotsPerInch());
  return {ui::scaledToDpi(bounds.left, dpi), ui::scaledToDpi(bounds.top, dpi),
          ui::scaledToDpi(bounds.width, dpi), ui::scaledToDpi(bounds.height, dpi)};
}

TEST_F(LayoutTest, EveryControlStandsWhereTheDescriptionPutsIt) {
  for (const ui::ControlDescription& description : ui::controlDescriptions()) {
    SCOPED_TRACE(std::string(description.name));
    const QWidget* widget = control(description.name);
    ASSERT_NE(widget, nullptr);
    // Scaled from the same description that names the control, so a changed layout table needs no
    // change here.
    const QRect expected = designed(description.bounds);
    const FormControl& formControl = fakes.form.control(description.name);
    if (formControl.kind == ControlKind::Label) {
      // Labels are as wide as their text in the font they got.
      EXPECT_EQ(widget->pos(), expected.topLeft());
      EXPECT_EQ(widget->width(), widget->sizeHint().width());
      EXPECT_EQ(static_cast<const QLabel*>(widget)->text().toStdString(), formControl.caption);
    } else {
      // Apart from labels, a control must match in position and size, with no allowance for its
      // font.
      EXPECT_EQ(widget->geometry(), expected);
    }
    if (formControl.kind == ControlKind::LabeledEdit) {
      // The caption of a labeled edit is a widget of its own, found under the edit's name with
      // ".EditLabel" added. Like a plain label it is held to its corner and its text width, not to
      // a designed width.
      const auto* caption =
          qobject_cast<const QLabel*>(control(std::string(description.name) + ".EditLabel"));
      ASSERT_NE(caption, nullptr);
      EXPECT_EQ(caption->pos(), designed(ui::attachedLabelBounds(description)).topLeft());
      EXPECT_EQ(caption->width(), caption->sizeHint().width());
      EXPECT_EQ(caption->text().toStdString(), formControl.caption);
    }
  }
}

TEST_F(LayoutTest, AMaximiseIsUndoneAtOnce) {
  // Geometry events still under way after the first show would move the rectangle that serves as
  // the reference below.
  QTest::qWait(50);
  const QRect before = window->geometry();
  window->showMaximized();
  QTRY_VERIFY(!window->isMaximized());
  QTRY_COMPARE(window->geometry(), before);
}

// Each size is the pixmap of the artwork's own PNG, pixel for pixel; a size between is drawn from
// the next larger one.
TEST_F(LayoutTest, TheWindowCarriesItsIconAtEverySize) {
  const QIcon icon = window->windowIcon();
  const QList<QSize> sizes = icon.availableSizes();
  for (const int size : {16, 24, 32, 48, 64, 128, 256}) {
    SCOPED_TRACE(size);
    EXPECT_TRUE(sizes.contains(QSize(size, size)));
    // The artwork is read straight from the icon folder the build passes in, so the expected
    // pixels do not come through the icon code under test.
    const QImage png(QStringLiteral(ORVELANE_ICONS "/orvelane-%1.png").arg(size), "png");
    ASSERT_FALSE(png.isNull());
    // The PNG makes the same trip through QPixmap as the icon's image, because two QImages with
    // equal colours but different pixel formats do not compare equal.
    EXPECT_TRUE(icon.pixmap(size).toImage() == QPixmap::fromImage(png).toImage());
  }
  // A size with no artwork is drawn smaller from a larger pixmap, here 20 from 24, but is never
  // enlarged: a request for 512 gets the largest there is, 256.
  EXPECT_EQ(icon.pixmap(20).size(), QSize(20, 20));
  EXPECT_EQ(icon.pixmap(512).size(), QSize(256, 256));
  // Decoded once for the whole program: the application's icon and the window's share the pixels.
  EXPECT_EQ(applicationIcon().pixmap(32).cacheKey(), icon.pixmap(32).cacheKey());
}

TEST_F(LayoutTest, FieldsUseBoldFieldFontAndHeadingsTheBoldHeadingFont) {
  EXPECT_TRUE(control("mHour")->font().bold());
  EXPECT_TRUE(control("Label1")->font().bold());
  EXPECT_FALSE(control("mediaTypeSelect")->font().bold());
  // pixelSize() is -1 for a font set in points, so this comparison has a meaning only while both
  // fonts are set in pixels.
  EXPECT_GT(control("Label1")->font().pixelSize(), control("mHour")->font().pixelSize());
  EXPECT_TRUE(edit("vbrEdit")->isReadOnly());
  EXPECT_TRUE(edit("diskSizeBytes")->isReadOnly());
  EXPECT_FALSE(edit("diskSize")->isReadOnly());
}

TEST_F(LayoutTest, ListsShowFiveWholeRowsAndPartOfASixthWithAScrollBar) {
  for (const char* name : {"mediaTypeSelect", "audioBitrateSelect", "titlesBitrateSelect"}) {
    SCOPED_TRACE(name);
    QListWidget* presets = list(name);
    // The first row's height stands for every row. At 13 pixels the two bounds below are 65 and
    // 78, so the viewport may be 66 to 77 pixels high.
    const int row = presets->visualItemRect(presets->item(0)).height();
    EXPECT_EQ(row, 13);
    EXPECT_GT(presets->viewport()->height(), 5 * row);
    EXPECT_LT(presets->viewport()->height(), 6 * row);
    EXPECT_TRUE(presets->verticalScrollBar()->isVisible());
    EXPECT_EQ(presets->selectionMode(), QAbstractItemView::SingleSelection);
  }
}

TEST_F(LayoutTest, WindowIsSizeableWithoutMaximiseAndScrollsWhenTooSmall) {
  EXPECT_EQ(window->windowTitle(), "Orvelane");
  EXPECT_FALSE(window->windowFlags() & Qt::WindowMaximizeButtonHint);
  EXPECT_TRUE(window->windowFlags() & Qt::WindowMinimizeButtonHint);
  // The designed 640 by 291 is the outer size, frame included, whereas resize() below sets the
  // inner size without the frame.
  EXPECT_EQ(window->frameGeometry().size(), QSize(640, 291));
  EXPECT_FALSE(window->horizontalScrollBar()->isVisible());

  window->resize(400, 150);
  // The resize has to be delivered before the scroll bars are shown or hidden, so the events are
  // run before looking at them.
  QApplication::processEvents();
  EXPECT_TRUE(window->horizontalScrollBar()->isVisible());
  EXPECT_TRUE(window->verticalScrollBar()->isVisible());

  window->resize(900, 500);
  QApplication::processEvents();
  EXPECT_FALSE(window->horizontalScrollBar()->isVisible());
  // A window larger than the design neither stretches nor moves a control: the geometry is still
  // the one in the description.
  EXPECT_EQ(control("diskSize")->geometry(), designed(ui::findControl("diskSize")->bounds));
}

TEST_F(LayoutTest, FirstShowIsCentredOnThePrimaryScreen) {
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  const ui::Point origin = ui::centredOrigin(screen.width(), screen.height(), 640, 291);
  // The origin is worked out from the screen's size alone, so the screen's own corner is added; on
  // a desktop of several screens the primary one need not begin at 0, 0.
  EXPECT_EQ(window->frameGeometry().topLeft(), screen.topLeft() + QPoint(origin.x, origin.y));
}

TEST_F(LayoutTest, FocusStartsInTheDiscListAndTabWrapsBothWays) {
  EXPECT_EQ(focused(), "mediaTypeSelect");
  const auto order = ui::tabOrder();
  // The index wraps through the remainder: with three controls the steps 1, 2 and 3 expect entries
  // 1, 2 and 0, so the last Tab must come back to where the focus began.
  for (std::size_t step = 1; step <= order.size(); ++step) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(focused(), order[step % order.size()]->name) << "after " << step << " Tab";
  }
  // Qt reports Shift+Tab as a key of its own, Key_Backtab, with Shift held. From the first control
  // it must go to the last, then to the one before it; both are read-only fields, which therefore
  // stay in the tab order.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
  EXPECT_EQ(focused(), "diskSizeBytes");
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
  EXPECT_EQ(focused(), "vbrEdit");
}

TEST_F(LayoutTest, TabbingIntoAFieldSelectsItsTextAndClickingDoesNot) {
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  ASSERT_EQ(focused(), "mHour");
  EXPECT_EQ(edit("mHour")->selectedText(), "2");
  // The typed digit replaces the selected "2". Had the text not been selected, the field would
  // hold two digits. The result is read from the form, not the widget, which also shows that the
  // keystroke got through to it.
  QTest::keyClicks(edit("mHour"), "1");
  EXPECT_EQ(fakes.form.mHour.text(), "1");

  QTest::mouseClick(edit("mMinute"), Qt::LeftButton);
  ASSERT_EQ(focused(), "mMinute");
  EXPECT_FALSE(edit("mMinute")->hasSelectedText());
}

}  // namespace
}  // namespace orvelane::qt::testing

namespace orvelane::qt::testing {
namespace {

// The window is measured in metric-compatible faces; where none of a face's is installed, one
// line says which and the package that brings them.
TEST(MissingFonts, AreNamedOnceWithTheirPackage) {
  const std::string notice = "orvelane: the fonts the window is laid out in are not installed: ";
  const std::string package = "; without them its texts may not fit. The package " +
                              std::string(ORVELANE_FONTS_PACKAGE) + " brings Liberation Sans.";
  // An empty "said" means that no notice is due. The font lists are given by hand, so the result
  // does not depend on what is installed on the machine running the test.
  const struct {
    const char* name;
    QStringList installed;
    std::optional<std::string> said;
  } rows[] = {
      {"Liberation Sans serves both faces", {"DejaVu Sans", "Liberation Sans"}, std::nullopt},
      {"the designed faces themselves", {"MS Sans Serif", "Arial"}, std::nullopt},
      {"letter case does not matter", {"liberation sans"}, std::nullopt},
      {"none of them",
       {"DejaVu Sans", "Nimbus Sans"},
       notice +
           "MS Sans Serif (or Microsoft Sans Serif or Liberation Sans or Arial), Arial (or "
           "Liberation Sans or Arimo)" +
           package},
      {"Arimo covers the headings only",
       {"Arimo"},
       notice + "MS Sans Serif (or Microsoft Sans Serif or Liberation Sans or Arial)" + package},
  };
  // Each face has its own list of substitutes. Arimo is only in the list for Arial, so with Arimo
  // alone the notice names MS Sans Serif and leaves Arial out; Nimbus Sans is in neither list and
  // helps neither face.
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(missingFontsNotice(row.installed), row.said);
  }
}

}  // namespace
}  // namespace orvelane::qt::testing
