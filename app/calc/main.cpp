#include <cstdio>
#include <exception>

#include "calc_command.h"

int main(int argc, char** argv) {
  try {
    const auto outcome = orvelane::calc::run({argv + (argc > 0 ? 1 : 0), argv + argc});
    std::fwrite(outcome.out.data(), 1, outcome.out.size(), stdout);
    std::fwrite(outcome.err.data(), 1, outcome.err.size(), stderr);
    return std::fflush(stdout) == 0 ? outcome.status : 1;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "orvelane-calc: %s\n", error.what());
    return 1;
  }
}
