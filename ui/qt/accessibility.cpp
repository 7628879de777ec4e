// SPDX-License-Identifier: MIT
#include "orvelane/ui/qt/accessibility.h"

#include <QAccessibleWidget>
#include <QLabel>

#include "orvelane/ui/qt/credit_label.h"
#include "orvelane/ui/qt/main_window.h"
#include "orvelane/ui/qt/result_announcer.h"

namespace orvelane::qt {

namespace {

class WindowAccessible : public QAccessibleWidget {
 public:
  explicit WindowAccessible(QWidget* window) : QAccessibleWidget(window, QAccessible::Window) {}

  QString text(QAccessible::Text kind) const override {
    if (kind == QAccessible::Name) return widget()->windowTitle();
    return QAccessibleWidget::text(kind);
  }
};

class CreditLinkAccessible : public QAccessibleWidget {
 public:
  explicit CreditLinkAccessible(CreditLabel* label) : QAccessibleWidget(label, QAccessible::Link) {}

  QString text(QAccessible::Text kind) const override {
    if (kind == QAccessible::Name) return label()->text();
    return QAccessibleWidget::text(kind);
  }

  QAccessible::State state() const override {
    QAccessible::State state = QAccessibleWidget::state();
    state.linked = true;
    return state;
  }

  QStringList actionNames() const override { return {pressAction()}; }

  void doAction(const QString& name) override {
    if (name == pressAction()) label()->press();
  }

  QStringList keyBindingsForAction(const QString& name) const override {
    if (name == pressAction()) return {QKeySequence(CreditLabel::kShortcut).toString()};
    return {};
  }

 private:
  CreditLabel* label() const { return static_cast<CreditLabel*>(widget()); }
};

QAccessibleInterface* accessibleFor(const QString& /*className*/, QObject* object) {
  // Neither class has a meta-object of its own, so the object itself tells them apart.
  if (auto* window = dynamic_cast<MainWindow*>(object)) return new WindowAccessible(window);
  if (auto* label = dynamic_cast<CreditLabel*>(object)) return new CreditLinkAccessible(label);
  if (auto* announcer = dynamic_cast<ResultAnnouncer*>(object))
    return new QAccessibleWidget(announcer, QAccessible::Notification);
  return nullptr;
}

}  // namespace

void installAccessibleInterfaces() {
  QAccessible::installFactory(accessibleFor);
}

}  // namespace orvelane::qt
