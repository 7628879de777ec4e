// SPDX-License-Identifier: MIT
// Prints, for a first pass's statistics and second passes' rates, x264's plan and the prediction:
//   second_pass_plan STATS KBPS [MAXRATE BUFSIZE] ...  (each further triple another rate)
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>

#include "orvelane/plan/first_pass.h"

int main(int argc, char** argv) {
  if (argc < 3) {
    std::cerr << "usage: second_pass_plan STATS KBPS MAXRATE BUFSIZE [KBPS MAXRATE BUFSIZE]...\n";
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  const auto parsed = orvelane::plan::parseFirstPass(text.str());
  if (const auto* error = std::get_if<orvelane::plan::FirstPassError>(&parsed)) {
    std::cerr << argv[1] << ":" << error->line << ": " << error->what << "\n";
    return 1;
  }
  const auto& pass = std::get<orvelane::plan::FirstPass>(parsed);
  for (int i = 2; i + 2 < argc || i + 1 == argc - 0; i += 3) {
    orvelane::plan::SecondPassRate rate{std::atof(argv[i]),
                                        i + 1 < argc ? std::atoll(argv[i + 1]) : 0,
                                        i + 2 < argc ? std::atoll(argv[i + 2]) : 0};
    const auto plan = orvelane::plan::planSecondPass(pass, rate);
    std::printf("%.3f %.3f %.3f %.3f %.3f %.3f %zu %.3f\n", rate.kbps, plan.kbps,
                orvelane::plan::predictedKbps(pass, rate), plan.meanQp, plan.firstPassMeanQp,
                plan.qpDrop, pass.frames.size(), orvelane::plan::kbpsToAsk(pass, rate, rate.kbps));
  }
}
