// SPDX-License-Identifier: MIT
#include "calc_main.h"

int main(int argc, char** argv) {
  return orvelane::calc::runAndPrint({argv + (argc > 0 ? 1 : 0), argv + argc});
}
