// SPDX-License-Identifier: MIT
#include <unistd.h>

#include <cstdio>

#include "orvelane/calc/calc_main.h"

namespace {

class PosixStreams : public orvelane::calc::StdioStreams {
 public:
  bool errIsTerminal() const override { return ::isatty(::fileno(stderr)) != 0; }
};

}  // namespace

int main(int argc, char** argv) {
  PosixStreams streams;
  return orvelane::calc::runAndPrint({argv + (argc > 0 ? 1 : 0), argv + argc}, streams);
}
