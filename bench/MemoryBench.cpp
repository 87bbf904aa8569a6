// The most memory a headless run holds: ten seconds of play with a drawn frame in the
// middle, as a scripted check runs it. Goal: at most 40 MB resident.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ChildProcess.h"

namespace {

void BM_HeadlessRunPeakMemory(benchmark::State& state) {
  const bench::TempFolder folder("deepdrill-memory-");
  const std::string script = folder.Write("s.txt", "frames 300\nshot middle\nframes 299\nquit\n");
  const std::string dir = folder.Path().string();
  const std::vector<std::string> args = {"--headless", "--data-dir", dir, "--script", script, "--screenshot", dir,
                                         "--seed", "1", "--clock", "2026-12-22T09:30:00"};
  long peakKb = 0;
  for (auto _ : state) {
    const bench::ChildResult run = bench::RunChild(DEEPDRILL_PROGRAM, args);
    if (run.status != 0) {
      state.SkipWithError("the headless run failed");
      break;
    }
    peakKb = std::max(peakKb, run.maxRssKb);
  }
  state.counters["peak_rss_MB"] = static_cast<double>(peakKb) / 1024.0;
}
BENCHMARK(BM_HeadlessRunPeakMemory)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace
