// SPDX-License-Identifier: MIT
#include "calc_main.h"

int main(int argc, char** argv) {
  orvelane::calc::StdioStreams streams;
  return orvelane::calc::runAndPrint({argv + (argc > 0 ? 1 : 0), argv + argc}, streams);
}
