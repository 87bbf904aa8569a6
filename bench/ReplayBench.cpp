// Replays: what recording costs the game, and how fast and small the verifier is.
//   BM_RecordingABusyFrame   frames of a busy shaft while the built-in player steers and the
//                            recorder takes every step: the share of the frame the recorder
//                            takes (its step and its half-second checkpoint). Goal: at most
//                            2 % of a busy frame. (The replay is written once, as the game
//                            leaves the run: a few kilobytes, not part of a busy frame.)
//   BM_VerifierPeakMemory    the program verifying the longest of the runs below (--verify):
//                            the most memory it holds. Goal: under 40 MB resident.
//   BM_VerifyTenMinutes      the verifier replaying the runs the program's built-in player
//                            left in its replays folder, more than ten game minutes of them,
//                            one after another, in this process: game time verified per
//                            second of wall time. Goal: 600 times real time or better (ten
//                            minutes in at most 1 s).
//
// The recorded frames come from the real scenes: the boot scene, then the game scene with a
// record that carries plenty of hit points and a few wins in a row, so each run is long and
// full of blocks. The runs verified are the program's own (--autoplay), one application run
// as a player's.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "PlaySession.h"
#include "replay/Replay.h"
#include "replay/ReplayVerifier.h"
#include "scenes/GameScenes.h"
#include "replay/RunRecorder.h"

namespace {

using namespace deepdrill;

constexpr std::int64_t kTenMinutesSteps = 10 * 60 * 60;
// Frames the program plays for the runs to verify: the splash, the level-clear screens and
// the reloads take their share, and the runs more than ten minutes.
constexpr std::int64_t kPlayFrames = 15 * 60 * 60;
constexpr double kStepsPerSecond = 60.0;

// The replays the program's built-in player left: more than ten game minutes of runs,
// played once for the benchmarks that verify them (the folder keeps the last twenty).
const std::vector<std::filesystem::path>& TenMinutesOfRuns() {
  static const bench::TempFolder folder("deepdrill-replays-");
  static const std::vector<std::filesystem::path> runs = [] {
    const std::vector<std::string> args = {"--headless", "--autoplay", "--frames", std::to_string(kPlayFrames),
                                           "--seed", "1", "--clock", "2026-12-22T09:30:00", "--data-dir",
                                           folder.Path().string()};
    std::vector<std::filesystem::path> files;
    deepdrill::test::RunOptions quiet;
    quiet.keepOutput = false;
    if (deepdrill::test::RunProgram(args, quiet).status != 0) return files;
    for (const auto& entry : std::filesystem::directory_iterator(folder.Path() / "replays")) {
      if (entry.path().filename().string().starts_with("run-")) files.push_back(entry.path());
    }
    return files;
  }();
  return runs;
}

std::string Bytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void BM_VerifierPeakMemory(benchmark::State& state) {
  std::filesystem::path longest;
  std::int64_t longestSteps = 0;
  for (const std::filesystem::path& file : TenMinutesOfRuns()) {
    const std::optional<Replay> run = Replay::Load(file.string(), nullptr);
    if (run && run->outcome.steps > longestSteps) {
      longestSteps = run->outcome.steps;
      longest = file;
    }
  }
  if (longest.empty()) {
    state.SkipWithError("the program left no replay");
    return;
  }
  std::int64_t peakKb = 0;
  for (auto _ : state) {
    // The program's own count of the most it held (a spawned child's ru_maxrss would count
    // this process's pages too).
    const deepdrill::test::ProgramRun run = deepdrill::test::RunProgram({"--verify", longest.string(), "--timings"});
    bench::Timings timings;
    if (run.status != 0 || !bench::ReadTimings(run.output, timings)) {
      state.SkipWithError("the program did not verify the run");
      break;
    }
    peakKb = std::max(peakKb, timings.peakKb);
  }
  state.counters["peak_rss_MB"] = static_cast<double>(peakKb) / 1024.0;
  state.counters["steps"] = static_cast<double>(longestSteps);
  state.SetLabel("goal: peak_rss_MB < 40");
}
BENCHMARK(BM_VerifierPeakMemory)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_VerifyTenMinutes(benchmark::State& state) {
  std::vector<std::string> files;
  std::int64_t steps = 0;
  for (const std::filesystem::path& file : TenMinutesOfRuns()) {
    files.push_back(Bytes(file));
    if (const std::optional<Replay> run = Replay::Decode(files.back(), nullptr)) steps += run->outcome.steps;
  }
  if (steps < kTenMinutesSteps) {
    state.SkipWithError("the player did not play ten minutes of runs");
    return;
  }
  double wallSec = 0.0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    for (const std::string& file : files) {
      if (ReplayVerifier::Verify(file, RegisterGameScenes).verdict != VerifyReport::Verdict::Verified) {
        state.SkipWithError("a recorded run did not verify");
        return;
      }
    }
    wallSec += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  const double gameSec = static_cast<double>(steps) / kStepsPerSecond * static_cast<double>(state.iterations());
  state.counters["runs"] = static_cast<double>(files.size());
  state.counters["game_minutes"] = static_cast<double>(steps) / kStepsPerSecond / 60.0;
  state.counters["times_real_time"] = wallSec > 0.0 ? gameSec / wallSec : 0.0;
  state.counters["ten_minutes_sec"] = wallSec > 0.0 ? 600.0 / (gameSec / wallSec) : 0.0;
  state.SetLabel("goal: times_real_time >= 600 (ten_minutes_sec <= 1)");
}
// Wall time: the verifier runs on this one core as fast as it goes.
BENCHMARK(BM_VerifyTenMinutes)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

void BM_RecordingABusyFrame(benchmark::State& state) {
  // The recorder takes each step first in the frame's input step, as the program has it;
  // the time it takes is counted apart.
  std::int64_t recordingNs = 0;
  RunRecorder recorder([](const Replay&, bool) {});
  bench::PlaySession session([&recorder, &recordingNs] {
    const auto start = std::chrono::steady_clock::now();
    recorder.BeforeFrame();
    recordingNs += std::chrono::nanoseconds(std::chrono::steady_clock::now() - start).count();
  });
  if (!session.StepUntilBusy()) {
    state.SkipWithError("the player never got a run going");
    return;
  }
  recordingNs = 0;
  std::int64_t frameNs = 0;
  for (auto _ : state) {
    if (!session.Busy()) {
      state.PauseTiming();
      // The untimed frames' recording is no busy frame's.
      const std::int64_t before = recordingNs;
      const bool busy = session.StepUntilBusy();
      recordingNs = before;
      state.ResumeTiming();
      if (!busy) {
        state.SkipWithError("the player never got the next run going");
        break;
      }
    }
    const auto start = std::chrono::steady_clock::now();
    session.GetEngine().RunFrame();
    frameNs += std::chrono::nanoseconds(std::chrono::steady_clock::now() - start).count();
    benchmark::ClobberMemory();
  }
  const double playNs = static_cast<double>(frameNs - recordingNs);
  state.counters["recording_percent"] = playNs > 0.0 ? 100.0 * static_cast<double>(recordingNs) / playNs : 0.0;
  state.counters["recording_ns_per_frame"] =
      benchmark::Counter(static_cast<double>(recordingNs), benchmark::Counter::kAvgIterations);
  state.SetLabel("goal: recording_percent <= 2");
}
BENCHMARK(BM_RecordingABusyFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
