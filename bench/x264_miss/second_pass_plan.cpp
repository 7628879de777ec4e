// SPDX-License-Identifier: MIT
// For a first pass's statistics and second passes' rates, prints x264's plan and the model's
// ask, one line per rate: the rate, the plan, the prediction, the plan's mean QP, the first
// pass's, the plan's QP drop, the frames, the ask for that rate as a target.
//   x264_second_pass_plan STATS KBPS MAXRATE BUFSIZE [KBPS MAXRATE BUFSIZE]...
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>

#include "orvelane/plan/first_pass.h"

int main(int argc, char** argv) {
  if (argc < 5 || (argc - 2) % 3 != 0) {
    std::cerr
        << "usage: x264_second_pass_plan STATS KBPS MAXRATE BUFSIZE [KBPS MAXRATE BUFSIZE]...\n";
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
  for (int i = 2; i + 2 < argc; i += 3) {
    const orvelane::plan::SecondPassRate rate{std::atof(argv[i]), std::atoll(argv[i + 1]),
                                              std::atoll(argv[i + 2])};
    const auto plan = orvelane::plan::planSecondPass(pass, rate);
    std::printf("%.3f %.3f %.3f %.3f %.3f %.3f %zu %.3f\n", rate.kbps, plan.kbps,
                orvelane::plan::predictedKbps(pass, rate), plan.meanQp, plan.firstPassMeanQp,
                plan.qpDrop, pass.frames.size(), orvelane::plan::kbpsToAsk(pass, rate, rate.kbps));
  }
}
