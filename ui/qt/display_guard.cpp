// SPDX-License-Identifier: MIT
#include "display_guard.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

namespace orvelane::qt {

namespace {

struct HeldMessage {
  QtMsgType type;
  QByteArray category;
  QString text;
};

QtMessageHandler previousHandler = nullptr;
std::vector<HeldMessage> held;

bool unset(const char* variable) {
  return qEnvironmentVariableIsEmpty(variable);
}

// No desktop session at all, for the platforms that need one.
bool noDisplay() {
  const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
  const bool needsDisplay =
      platform.isEmpty() || platform.startsWith("xcb") || platform.startsWith("wayland");
  return needsDisplay && unset("DISPLAY") && unset("WAYLAND_DISPLAY");
}

// What Qt gave as its reason, as one line: the platform plugin's warnings, which name the cause
// (a display that refuses the connection, a library that is missing), then the end of it.
QString qtReason(const QString& fatal) {
  QStringList parts;
  for (const HeldMessage& message : held) {
    if (message.type != QtDebugMsg && message.type != QtInfoMsg &&
        message.category.startsWith("qt.qpa")) {
      parts << message.text.simplified();
    }
  }
  parts << fatal.section(u'\n', 0, 0).simplified();
  return parts.join(u"; ");
}

void holdOrEnd(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (type == QtFatalMsg) {
    if (noDisplay()) {
      std::fputs(
          "orvelane: no display found: the window needs a desktop session "
          "(DISPLAY or WAYLAND_DISPLAY)\n",
          stderr);
    } else {
      std::fprintf(stderr, "orvelane: the window cannot start: %s\n",
                   qtReason(text).toLocal8Bit().constData());
    }
    std::_Exit(1);
  }
  held.push_back({type, QByteArray(context.category), text});
}

}  // namespace

DisplayGuard::DisplayGuard() {
  previousHandler = qInstallMessageHandler(holdOrEnd);
}

DisplayGuard::~DisplayGuard() {
  qInstallMessageHandler(previousHandler);
  for (const HeldMessage& message : std::exchange(held, {})) {
    const QMessageLogContext context(nullptr, 0, nullptr, message.category.constData());
    qt_message_output(message.type, context, message.text);
  }
}

}  // namespace orvelane::qt
