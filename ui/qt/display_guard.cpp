// SPDX-License-Identifier: MIT
#include "orvelane/ui/qt/display_guard.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QStringView>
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

// Part of what Qt says when no platform plugin came up: advice that does not fit a plugin that is
// installed but cannot reach its display.
constexpr QStringView kReinstallAdvice = u" Reinstalling the application may fix this problem.";

// Whether a held message says why the platform did not come up: any warning or worse, which the
// platform plugin gives with or without a category ("Failed to create wl_display (No such file or
// directory)" has none), and the plugin loader's note of a plugin it found but could not load.
bool isPartOfTheReason(const HeldMessage& message) {
  if (message.type == QtWarningMsg || message.type == QtCriticalMsg) return true;
  return message.type == QtInfoMsg && message.category == "qt.qpa.plugin";
}

// What Qt gave as its reason, as one line: what the platform plugins said, which names the cause
// (a display that refuses the connection, a library that is missing), then the end of it.
QString qtReason(const QString& fatal) {
  QStringList parts;
  for (const HeldMessage& message : held) {
    if (isPartOfTheReason(message)) parts << message.text.simplified();
  }
  QString end = fatal.section(u'\n', 0, 0).simplified();
  end.remove(kReinstallAdvice.toString());
  parts << end;
  parts.removeDuplicates();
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
