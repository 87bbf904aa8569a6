// From starting the program to its first drawn frame saved, headless: what a player waits
// for before the first picture, and what every scripted check pays. Goal: at most 100 ms.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "ChildProcess.h"

namespace {

void BM_StartToFirstFrame(benchmark::State& state) {
  const bench::TempFolder folder("deepdrill-startup-");
  const std::string script = folder.Write("s.txt", "shot first\nquit\n");
  const std::string dir = folder.Path().string();
  const std::vector<std::string> args = {"--headless", "--data-dir", dir, "--script", script, "--screenshot", dir,
                                         "--seed", "1", "--clock", "2026-12-22T09:30:00"};
  for (auto _ : state) {
    const bench::ChildResult run = bench::RunChild(DEEPDRILL_PROGRAM, args);
    if (run.status != 0 || !std::filesystem::exists(folder.Path() / "first.png")) {
      state.SkipWithError("the program did not save its first frame");
      break;
    }
  }
}
// The child's time is wall time: the benchmark's own CPU time would only count waiting.
BENCHMARK(BM_StartToFirstFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
