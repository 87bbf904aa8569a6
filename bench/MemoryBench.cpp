// The most memory the program holds while it plays: the built-in player on the stage ladder
// for minutes, every frame drawn.
//   BM_WindowPlayMemory    in the window (SDL's dummy video driver, the software renderer),
//                          ten minutes of real time. Goal: at most 30 MB resident at any
//                          time, and flat from the first minute on (within 1 MB).
//   BM_HeadlessPlayMemory  headless, ten minutes of game time with a shot every ten seconds
//                          of it (a headless run draws only the frames shot). Goal: at most
//                          30 MB resident.
// Resident memory is read from the running program every quarter second; the peak is the
// program's own count of the most it held (--timings), read as it ends.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "ChildProcess.h"

namespace {

constexpr double kPeakGoalMb = 30.0;
constexpr double kGrowthGoalMb = 1.0;
constexpr int kFramesPerSecond = 60;

double Mb(long kb) { return static_cast<double>(kb) / 1024.0; }

// Runs the program once, reading its resident memory while it runs, and sets the figures:
// the peak and, for a run on the real clock (minuteSec > 0), how far the memory rose after
// the first minuteSec.
void Measure(benchmark::State& state, const std::vector<std::string>& args, double minuteSec) {
  long firstMinuteKb = 0, laterKb = 0;
  deepdrill::test::RunOptions options;
  options.watchEvery = std::chrono::milliseconds(250);
  // Minutes of play, by the clock the run follows: real time in the window, frames headless.
  const std::int64_t started = bench::NowNs();
  options.whileRunning = [&](pid_t pid) {
    const long kb = bench::ResidentKb(pid);
    const double seconds = static_cast<double>(bench::NowNs() - started) / 1e9;
    long& slot = seconds <= minuteSec ? firstMinuteKb : laterKb;
    slot = std::max(slot, kb);
  };
  std::vector<std::string> timed = args;
  timed.push_back("--timings");
  for (auto _ : state) {
    const deepdrill::test::ProgramRun run = deepdrill::test::RunProgram(timed, options);
    bench::Timings timings;
    if (run.status != 0 || !bench::ReadTimings(run.output, timings)) {
      state.SkipWithError("the run did not play to its end");
      return;
    }
    state.counters["peak_MB"] = Mb(static_cast<long>(timings.peakKb));
    if (minuteSec > 0.0) {
      state.counters["first_minute_MB"] = Mb(firstMinuteKb);
      state.counters["growth_after_MB"] = laterKb > 0 ? Mb(std::max(0L, laterKb - firstMinuteKb)) : 0.0;
    }
  }
  std::string goal = "goal: peak <= " + std::to_string(static_cast<int>(kPeakGoalMb)) + " MB";
  if (minuteSec > 0.0) goal += ", growth after the first minute <= " + std::to_string(static_cast<int>(kGrowthGoalMb)) + " MB";
  state.SetLabel(goal);
}

void BM_WindowPlayMemory(benchmark::State& state) {
  const bench::TempFolder folder("deepdrill-memory-");
  const long long frames = state.range(0) * 60LL * kFramesPerSecond;
  Measure(state,
          {"--autoplay", "--frames", std::to_string(frames), "--seed", "1", "--data-dir", folder.Path().string()},
          60.0);
}
BENCHMARK(BM_WindowPlayMemory)->ArgName("minutes")->Arg(10)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);

void BM_HeadlessPlayMemory(benchmark::State& state) {
  const bench::TempFolder folder("deepdrill-memory-");
  std::string script;
  for (long long shot = 0; shot < state.range(0) * 6; ++shot) script += "wait 10\nshot s" + std::to_string(shot) + "\n";
  const std::string file = folder.Write("s.txt", script);
  // Headless a game minute passes in a fraction of a second: only the peak tells.
  Measure(state,
          {"--headless", "--autoplay", "--script", file, "--screenshot", (folder.Path() / "shots").string(), "--seed",
           "1", "--clock", "2026-12-22T09:30:00", "--data-dir", (folder.Path() / "data").string()},
          0.0);
}
BENCHMARK(BM_HeadlessPlayMemory)->ArgName("minutes")->Arg(10)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace
