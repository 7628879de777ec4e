// SPDX-License-Identifier: MIT
#include <benchmark/benchmark.h>

#include <memory>

#include "orvelane/bitrate.h"
#include "orvelane/result_text.h"
#include "orvelane/testing/fakes.h"

namespace orvelane {
namespace {

// The first disc choice on a fresh form: three nested chains, three calculations.
void BM_FirstDiscChoiceChain(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto f = std::make_unique<testing::FormFixture>();
    f->form.windowShown();
    state.ResumeTiming();
    f->form.mediaTypeSelect.userSelect(0);
    benchmark::DoNotOptimize(f->form.vbrEdit.text().data());
    state.PauseTiming();
    f.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_FirstDiscChoiceChain);

// One keystroke in a field of a filled-in form: its change chain, the calculation, the clipboard.
void BM_KeystrokeChain(benchmark::State& state) {
  testing::FormFixture f;
  f.form.windowShown();
  f.form.mediaTypeSelect.userSelect(0);
  const std::string texts[] = {"192", "1920"};
  std::size_t typed = 0;
  for (auto _ : state) {
    f.form.audioBitrate.userEdit(texts[typed++ & 1]);
    benchmark::DoNotOptimize(f.form.vbrEdit.text().data());
  }
}
BENCHMARK(BM_KeystrokeChain);

// What pausing for a fresh form costs the timer itself, to take away from the first choice's time.
void BM_PauseResumeOnly(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_PauseResumeOnly);

template <class Float>
void BM_CalculateBitrate(benchmark::State& state) {
  BitrateInputs in;
  in.discMegabytes = 4450;
  in.audioKbps = 192;
  in.creditsKbps = 200;
  in.overheadKbps = 2;
  in.runningHours = 2, in.runningMinutes = 25, in.runningSeconds = 16;
  in.creditsHours = 2, in.creditsMinutes = 15, in.creditsSeconds = 34;
  for (auto _ : state) {
    const auto breakdown = computeBitrate<Float>(in);
    auto text = resultText(binaryValue(breakdown.result), U'.');
    benchmark::DoNotOptimize(text.data());
  }
}
BENCHMARK(BM_CalculateBitrate<Extended>)->Name("BM_CalculateBitrate/boost_extended");
BENCHMARK(BM_CalculateBitrate<long double>)->Name("BM_CalculateBitrate/x87_long_double");

}  // namespace
}  // namespace orvelane

BENCHMARK_MAIN();
