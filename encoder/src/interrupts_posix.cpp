// SPDX-License-Identifier: MIT
#include <csignal>
#include <cstdlib>

#include "orvelane/encoder/interrupts.h"

namespace orvelane::encoder {

namespace {

volatile std::sig_atomic_t caught = 0;

extern "C" void noteSignal(int signal) {
  caught = signal;
}

}  // namespace

void noteInterrupts() {
  struct sigaction action {};
  action.sa_handler = noteSignal;
  sigemptyset(&action.sa_mask);
  ::sigaction(SIGINT, &action, nullptr);
  ::sigaction(SIGTERM, &action, nullptr);
}

bool interrupted() {
  return caught != 0;
}

void endAsInterrupted() {
  const int signal = caught != 0 ? static_cast<int>(caught) : SIGINT;
  std::signal(signal, SIG_DFL);
  std::raise(signal);
  std::_Exit(128 + signal);
}

}  // namespace orvelane::encoder
