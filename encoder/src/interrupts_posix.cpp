// SPDX-License-Identifier: MIT
#include <signal.h>

#include <csignal>
#include <cstdlib>

#include "orvelane/encoder/interrupts.h"

namespace orvelane::encoder {

namespace {

volatile std::sig_atomic_t noted = 0;

extern "C" void noteSignal(int signal) {
  noted = signal;
}

}  // namespace

void noteInterrupts() {
  struct sigaction action {};
  action.sa_handler = noteSignal;
  sigemptyset(&action.sa_mask);
  // No SA_RESTART: a wait in poll or read wakes up to look at what was noted.
  action.sa_flags = 0;
  ::sigaction(SIGINT, &action, nullptr);
  ::sigaction(SIGTERM, &action, nullptr);
}

bool interrupted() {
  return noted != 0;
}

void endAsInterrupted() {
  const int signal = noted != 0 ? static_cast<int>(noted) : SIGINT;
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  ::sigaction(signal, &action, nullptr);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, signal);
  ::sigprocmask(SIG_UNBLOCK, &only, nullptr);
  ::raise(signal);
  // Not reached unless the signal's default action is to go on.
  std::_Exit(128 + signal);
}

}  // namespace orvelane::encoder
