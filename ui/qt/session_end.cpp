// SPDX-License-Identifier: MIT
#include "orvelane/ui/qt/session_end.h"

#include <sys/socket.h>
#include <unistd.h>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QSessionManager>
#include <QSocketNotifier>
#include <csignal>
#include <cstdio>

namespace orvelane::qt {

namespace {

int signalPipe[2] = {-1, -1};

extern "C" void forwardSignal(int) {
  const char byte = 1;
  [[maybe_unused]] const auto written = ::write(signalPipe[0], &byte, 1);
}

}  // namespace

void closeAtSessionEnd(QWidget& window, TForm1& form) {
  QPointer<QWidget> target(&window);
  QObject::connect(qGuiApp, &QGuiApplication::commitDataRequest, &window,
                   [target, &form](QSessionManager&) {
                     // While the settings load, a save would store a half-loaded form.
                     if (target && form.events().isWindowShown()) target->close();
                   });

  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, signalPipe) != 0) return;
  auto* notifier = new QSocketNotifier(signalPipe[1], QSocketNotifier::Read, &window);
  QObject::connect(notifier, &QSocketNotifier::activated, &window, [&form, notifier] {
    char byte;
    [[maybe_unused]] const auto read = ::read(signalPipe[1], &byte, 1);
    notifier->setEnabled(false);  // one save, whatever else arrives
    if (!form.events().isWindowShown()) {
      // Still starting, with an error box of the load open: nothing the user typed exists yet,
      // and a save would store a half-loaded form. The main event loop, which exit() would
      // leave, has not started yet.
      std::fputs("orvelane: ended while starting; nothing was saved\n", stderr);
      std::fflush(stderr);
      ::_exit(0);
    }
    const auto failure = form.closeForTermination();
    if (failure) std::fprintf(stderr, "orvelane: %s\n", failure->c_str());
    // Also leaves an error box that may be open.
    QCoreApplication::exit(failure ? 1 : 0);
  });

  struct sigaction action = {};
  action.sa_handler = forwardSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (const int signal : {SIGTERM, SIGHUP, SIGINT})
    ::sigaction(signal, &action, nullptr);
}

}  // namespace orvelane::qt
