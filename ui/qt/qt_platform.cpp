// SPDX-License-Identifier: MIT
#include "orvelane/ui/qt/qt_platform.h"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QLocale>
#include <QMessageBox>
#include <QPointer>
#include <QUrl>

#include "orvelane/exception.h"
#include "orvelane/messages.h"
#include "orvelane/ui/form_description.h"
#include "orvelane/ui/qt/qt_text.h"

namespace orvelane::qt {

void QtClipboard::setText(const std::string& utf8) {
  QClipboard* clipboard = QGuiApplication::clipboard();
  if (clipboard == nullptr) throw Exception(std::string(messages::kCannotOpenClipboard));
  const QString text = QString::fromStdString(utf8);
  clipboard->setText(text, QClipboard::Clipboard);
  // Qt reports no failure of its own; a clipboard we could not take still shows someone else's.
  if (clipboard->text(QClipboard::Clipboard) != text)
    throw Exception(std::string(messages::kCannotOpenClipboard));
}

std::u32string QtDecimalSeparator::systemText() const {
  return QLocale::system().decimalPoint().toStdU32String();
}

void QtShell::openUrl(const std::string& url) noexcept {
  try {
    QDesktopServices::openUrl(QUrl(QString::fromStdString(url), QUrl::StrictMode));
  } catch (...) {
    // The outcome of opening the page is of no concern to the calculator.
  }
}

void QtErrorDisplay::showError(const std::string& message) {
  const QPointer<QWidget> focus = QApplication::focusWidget();
  const QPointer<QWidget> active = QApplication::activeWindow();

  QMessageBox box(QMessageBox::Critical, toQString(ui::windowDescription().caption),
                  QString::fromStdString(errorBoxText(message)), QMessageBox::Ok);
  box.setWindowModality(Qt::ApplicationModal);
  box.exec();

  if (active) active->activateWindow();
  if (focus) focus->setFocus(Qt::OtherFocusReason);
}

}  // namespace orvelane::qt
