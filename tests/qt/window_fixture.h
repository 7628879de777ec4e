// SPDX-License-Identifier: MIT
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <memory>

#include "orvelane/testing/fakes.h"
#include "orvelane/ui/qt/main_window.h"

namespace orvelane::qt::testing {

// The real window on recording fakes, shown and active.
class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window = std::make_unique<MainWindow>(fakes.form, separator);
    window->start();
    window->activateWindow();
    // The tests send keys to the focused widget, so the window must be active; if the wait times
    // out, the fatal failure keeps the test body from running.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  }

  QWidget* control(std::string_view name) const { return window->control(name); }
  // Null when the control is missing or is of another class.
  QLineEdit* edit(std::string_view name) const { return qobject_cast<QLineEdit*>(control(name)); }
  QListWidget* list(std::string_view name) const {
    return qobject_cast<QListWidget*>(control(name));
  }
  std::string focused() const {
    return QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString()
                                       : std::string("(none)");
  }

  // Members are destroyed in reverse order, so the window, built on the fakes and the separator,
  // has to stay declared after both.
  orvelane::testing::FormFixture fakes;
  QtDecimalSeparator separator;
  std::unique_ptr<MainWindow> window;
};

}  // namespace orvelane::qt::testing
