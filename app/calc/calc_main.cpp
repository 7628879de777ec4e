// SPDX-License-Identifier: MIT
#include "calc_main.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>

#include "calc_command.h"

namespace orvelane::calc {

int runAndPrint(const std::vector<std::string>& arguments) {
  try {
    const Outcome outcome = run(arguments);
    errno = 0;
    const bool written =
        std::fwrite(outcome.out.data(), 1, outcome.out.size(), stdout) == outcome.out.size() &&
        std::fflush(stdout) == 0;
    if (!written) {
      std::fprintf(stderr, "orvelane-calc: cannot write the output: %s\n",
                   std::strerror(errno != 0 ? errno : EIO));
    }
    std::fwrite(outcome.err.data(), 1, outcome.err.size(), stderr);
    return written ? outcome.status : 1;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "orvelane-calc: %s\n", error.what());
    return 1;
  }
}

}  // namespace orvelane::calc
