// From starting the program to its first frame on screen, and to its end with one shot
// saved, each time in a fresh data folder (so the store is made, as on a first start).
//   BM_StartToFirstFramePresented  the window (SDL's dummy video driver): process start to
//                                  the first frame presented, told by the program itself
//                                  (--timings), beside the time to exit. Goal: 15 ms.
//   BM_StartToExitWithOneShot      headless, one shot and quit: process start to exit,
//                                  beside the first frame drawn. Goal: 25 ms.
// Times are wall time from just before the process is started.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "ChildProcess.h"

namespace {

constexpr double kFirstFrameGoalMs = 15.0;
constexpr double kExitWithShotGoalMs = 25.0;

double Ms(std::int64_t ns) { return static_cast<double>(ns) / 1e6; }

// Runs the program once per iteration in a folder of its own, times it by its own report,
// and sets the figure (first frame or exit) as the iteration's time.
void TimeStarts(benchmark::State& state, const std::vector<std::string>& options, bool byFirstFrame,
                const std::string& shot) {
  const bench::TempFolder folder("deepdrill-startup-");
  double mainMs = 0.0, firstMs = 0.0, exitMs = 0.0;
  int runs = 0;
  for (auto _ : state) {
    const std::filesystem::path dir = folder.Path() / std::to_string(runs);
    std::vector<std::string> args = options;
    args.insert(args.end(), {"--timings", "--seed", "1", "--data-dir", dir.string()});
    if (!shot.empty()) args.insert(args.end(), {"--screenshot", dir.string()});
    const deepdrill::test::ProgramRun run = deepdrill::test::RunProgram(args);
    bench::Timings timings;
    if (run.status != 0 || !bench::ReadTimings(run.output, timings) || timings.firstPresentNs < 0 ||
        (!shot.empty() && !std::filesystem::exists(dir / shot))) {
      state.SkipWithError("the program did not present its first frame and end as asked");
      break;
    }
    const double first = Ms(timings.firstPresentNs - run.startNs);
    const double exit = Ms(run.endNs - run.startNs);
    state.SetIterationTime((byFirstFrame ? first : exit) / 1e3);
    mainMs += Ms(timings.mainNs - run.startNs);
    firstMs += first;
    exitMs += exit;
    ++runs;
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  if (runs == 0) return;
  state.counters["to_main_ms"] = mainMs / runs;
  state.counters["to_first_frame_ms"] = firstMs / runs;
  state.counters["to_exit_ms"] = exitMs / runs;
  state.SetLabel("goal: " + std::string(byFirstFrame ? "first frame presented" : "exit with one shot") +
                 " <= " + std::to_string(static_cast<int>(byFirstFrame ? kFirstFrameGoalMs : kExitWithShotGoalMs)) +
                 " ms");
}

void BM_StartToFirstFramePresented(benchmark::State& state) {
  TimeStarts(state, {"--frames", "1"}, true, "");
}
BENCHMARK(BM_StartToFirstFramePresented)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(30);

void BM_StartToExitWithOneShot(benchmark::State& state) {
  const bench::TempFolder scripts("deepdrill-startup-script-");
  const std::string script = scripts.Write("s.txt", "shot first\nquit\n");
  TimeStarts(state, {"--headless", "--script", script, "--clock", "2026-12-22T09:30:00"}, false, "first.png");
}
BENCHMARK(BM_StartToExitWithOneShot)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(30);

}  // namespace
