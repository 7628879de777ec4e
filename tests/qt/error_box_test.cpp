// SPDX-License-Identifier: MIT
#include <QEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <stdexcept>

#include "orvelane/ui/qt/guarded_application.h"
#include "window_fixture.h"

namespace orvelane::qt::testing {
namespace {

// Checks what the user sees when something fails, and that the window survives it. The message
// tests run the real modal box, which a queued timer reads and answers from inside the box's own
// event loop. The save and exception tests record messages in the fixture's fakes instead, so no
// box blocks them, and then close the window to see that its values are still saved.
struct ShownBox {
  QString caption;
  QString text;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  int buttons = 0;
  bool applicationModal = false;
};

// Shows the message through the real error display and answers the box with OK.
ShownBox showAndAnswer(const std::string& message) {
  ShownBox seen;
  // Has to be queued before showError, which blocks until the box is answered; the timer fires
  // once the box's event loop runs.
  QTimer::singleShot(0, [&seen] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr) return;
    // Read before the click, which closes the box.
    seen = {box->windowTitle(), box->text(), box->icon(), static_cast<int>(box->buttons().size()),
            box->windowModality() == Qt::ApplicationModal};
    box->button(QMessageBox::Ok)->click();
  });
  QtErrorDisplay().showError(message);
  return seen;
}

using ErrorBoxTest = WindowTest;

// A full stop is added after a letter and even after a question mark, but not after a full stop, a
// closing quote or bracket, or to an empty message.
TEST_F(ErrorBoxTest, FullStopRuleCaptionIconAndOneOkButton) {
  const struct {
    const char* message;
    const char* shown;
  } rows[] = {
      {"Floating point division by zero", "Floating point division by zero."},
      {"Already ends.", "Already ends."},
      {"Failed to set data for 'MovieH'", "Failed to set data for 'MovieH'"},
      {"List index out of bounds (7)", "List index out of bounds (7)"},
      {"Is it?", "Is it?."},
      {"", ""},
      {"'Ошибка' is not a valid integer value", "'Ошибка' is not a valid integer value."},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.message);
    const ShownBox box = showAndAnswer(row.message);
    EXPECT_EQ(box.caption, "Orvelane");
    EXPECT_EQ(box.text, QString::fromUtf8(row.shown));
    EXPECT_EQ(box.icon, QMessageBox::Critical);
    EXPECT_EQ(box.buttons, 1);
    EXPECT_TRUE(box.applicationModal);
  }
}

TEST_F(ErrorBoxTest, FocusReturnsToTheControlThatHadIt) {
  edit("tMinute")->setFocus();
  ASSERT_EQ(focused(), "tMinute");
  showAndAnswer("Floating point division by zero");
  // The window becomes active again only through later events, so the focus is checked after
  // waiting for them.
  EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
  EXPECT_EQ(focused(), "tMinute");
}

TEST_F(ErrorBoxTest, AFailedSaveKeepsTheWindowOpenAndALaterCloseSavesAgain) {
  fakes.registry.failingWrite = 4;
  EXPECT_FALSE(window->close());
  EXPECT_TRUE(window->isVisible());
  ASSERT_EQ(fakes.errors.messages.size(), 1u);
  // Searching backwards from position 0 tests for a prefix.
  EXPECT_EQ(fakes.errors.messages[0].rfind("Failed to set data for '", 0), 0u);

  fakes.registry.failingWrite.reset();
  // Cleared so that the 15 names below come from the second close alone, showing a full save and
  // not just the rest of the failed one.
  fakes.registry.writtenNames.clear();
  EXPECT_TRUE(window->close());
  EXPECT_FALSE(window->isVisible());
  EXPECT_EQ(fakes.registry.writtenNames.size(), 15u);
  EXPECT_EQ(fakes.registry.openKeys, 0);
}

// A control whose handler throws what nothing in it catches.
class ThrowingControl : public QWidget {
 public:
  using QWidget::QWidget;

 protected:
  bool event(QEvent* event) override {
    // Other event types go to QWidget, so the control behaves normally apart from this one.
    if (event->type() == QEvent::User) throw std::runtime_error("Out of memory");
    return QWidget::event(event);
  }
};

TEST_F(ErrorBoxTest, AnExceptionNoHandlerCaughtIsShownAndTheWindowGoesOnKeepingItsValues) {
  // The cast relies on the test program's main having created a GuardedApplication.
  auto& application = *static_cast<GuardedApplication*>(QCoreApplication::instance());
  application.setErrorDisplay(&fakes.errors);
  auto* control = new ThrowingControl(window.get());
  // The event can live on the stack because sendEvent delivers it before returning.
  QEvent event(QEvent::User);
  QCoreApplication::sendEvent(control, &event);
  // The application outlives this test's fakes, so it must not keep a pointer to them.
  application.setErrorDisplay(nullptr);

  EXPECT_EQ(fakes.errors.messages, std::vector<std::string>{"Out of memory"});
  EXPECT_TRUE(window->isVisible());
  EXPECT_TRUE(window->close());
  EXPECT_EQ(fakes.registry.writtenNames.size(), 15u);
}

}  // namespace
}  // namespace orvelane::qt::testing
