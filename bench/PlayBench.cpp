// The game played by the built-in player, headless.
//   BM_PlayFrame          one frame of a busy shaft while the player steers: the simulation
//                         alone. Goal: at most 10 us.
//   BM_PlayFrameRendered  the same frame drawn by the software renderer at 720x1280.
//                         Goal: the step and a busy frame, 10 us + 1.0 ms.
//   BM_GenerateRow        one row of the shaft laid out by the pattern spawner: part of a
//                         step, so within its 10 us.
//   BM_TenGameMinutes     the program playing ten minutes of game time (36000 frames) with
//                         --autoplay, start-up included; the player must be in a run for
//                         most of them. Goal: at most 0.3 s of wall time.
//
// The player plays on for as long as a benchmark asks for frames: however many runs that
// takes, each next one starts within two game minutes, or the benchmark fails.
//
// The in-process benchmarks run the real scenes: the boot scene, then the game scene with a
// record that carries plenty of hit points and a few wins in a row, so the run is long, fast
// and full of blocks. Frames outside a run (the splash, a level-clear screen, the reload)
// are stepped through untimed.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "PlaySession.h"
#include "app/AutoPlayer.h"
#include "game/DigGameManager.h"
#include "game/GameData.h"
#include "game/GameDataStore.h"
#include "game/GameFiles.h"
#include "level/PatternSpawner.h"
#include "platform/AudioSystem.h"
#include "platform/Clock.h"
#include "platform/DateTime.h"
#include "platform/Engine.h"
#include "platform/KeyValueStore.h"
#include "platform/Localization.h"
#include "platform/RenderSystem.h"
#include "platform/SceneManager.h"
#include "platform/SoftwareRenderer.h"
#include "platform/Time.h"
#include "playfield/Character.h"
#include "playfield/HealObject.h"
#include "playfield/LineObject.h"
#include "playfield/Obstacle.h"
#include "scenes/GameScenes.h"

namespace {

using namespace deepdrill;
using platform::Engine;

constexpr int kWidthPx = bench::PlaySession::kWidthPx;
constexpr int kHeightPx = bench::PlaySession::kHeightPx;
// Rows laid out between two returns of every pooled object.
constexpr int kRowsPerRefill = 8;
constexpr long long kTenMinutesFrames = 10 * 60 * 60;
// Of the ten minutes' frames, the least a player that plays on spends in a run (it spends
// some 80 %).
constexpr double kLeastShareInARun = 0.6;

using bench::PlaySession;

// Frames of play; renderer, when given, draws each one.
void PlayFrames(benchmark::State& state, platform::SoftwareRenderer* renderer, const char* goal) {
  PlaySession session;
  if (!session.StepUntilBusy()) {
    state.SkipWithError("the player never got a run going");
    return;
  }
  int runs = 1;
  for (auto _ : state) {
    if (!session.Busy()) {
      state.PauseTiming();
      const bool busy = session.StepUntilBusy();
      state.ResumeTiming();
      if (!busy) {
        state.SkipWithError("the player never got the next run going");
        break;
      }
      ++runs;
    }
    session.GetEngine().RunFrame();
    if (renderer != nullptr) platform::RenderSystem::DrawFrame(*renderer);
    benchmark::ClobberMemory();
  }
  state.counters["runs"] = runs;
  state.SetLabel(goal);
}

void BM_PlayFrame(benchmark::State& state) { PlayFrames(state, nullptr, "goal: <= 10 us"); }
BENCHMARK(BM_PlayFrame)->Unit(benchmark::kMicrosecond);

void BM_PlayFrameRendered(benchmark::State& state) {
  platform::SoftwareRenderer renderer(kWidthPx, kHeightPx);
  PlayFrames(state, &renderer, "goal: <= 1.01 ms (a step and a busy frame)");
}
BENCHMARK(BM_PlayFrameRendered)->Unit(benchmark::kMillisecond);

// Every pooled block, heal and wall segment goes back to its pool.
void ReturnPooledObjects() {
  for (Obstacle* block : platform::FindObjectsOfType<Obstacle>()) block->GetGameObject().SetActive(false);
  for (HealObject* heal : platform::FindObjectsOfType<HealObject>()) heal->GetGameObject().SetActive(false);
  for (LineObject* wall : platform::FindObjectsOfType<LineObject>()) wall->GetGameObject().SetActive(false);
}

void BM_GenerateRow(benchmark::State& state) {
  PlaySession session;
  if (!session.StepUntilBusy()) {
    state.SkipWithError("the player never got a run going");
    return;
  }
  DigGameManager* manager = DigGameManager::Instance();
  PatternSpawner* spawner = manager->spawner.Get();
  const int hp = manager->character->HP;
  // The row counter runs on past the goal's row, so the goal is never laid out.
  spawner->createdGoal = false;
  int rows = 0;
  for (auto _ : state) {
    if (rows++ % kRowsPerRefill == 0) {
      state.PauseTiming();
      ReturnPooledObjects();
      spawner->createdGoal = false;
      spawner->fullLineCreatedCount = 0;
      state.ResumeTiming();
    }
    spawner->Create(hp);
    benchmark::ClobberMemory();
  }
  state.SetLabel("goal: within a step's 10 us");
}
BENCHMARK(BM_GenerateRow)->Unit(benchmark::kMicrosecond);

void BM_TenGameMinutes(benchmark::State& state) {
  const bench::TempFolder folder("deepdrill-play-");
  const std::vector<std::string> args = {"--headless", "--autoplay", "--frames", std::to_string(kTenMinutesFrames),
                                         "--seed", "1", "--clock", "2026-12-22T09:30:00", "--data-dir",
                                         folder.Path().string()};
  for (auto _ : state) {
    const deepdrill::test::ProgramRun run = deepdrill::test::RunProgram(args);
    if (run.status != 0) {
      state.SkipWithError("the program did not play to its last frame");
      break;
    }
    // The splash, the level-clear screens and the bonus videos take their share; a player
    // that stopped playing leaves the rest idle.
    const std::size_t at = run.output.rfind(" frames in a run");
    const std::size_t from = run.output.rfind(' ', at == std::string::npos ? 0 : at - 1);
    const double inRun = at == std::string::npos ? 0.0 : std::stod(run.output.substr(from + 1, at - from - 1));
    const double share = inRun / static_cast<double>(kTenMinutesFrames);
    state.counters["in_a_run_percent"] = 100.0 * share;
    if (share < kLeastShareInARun) {
      state.SkipWithError("the player did not keep playing");
      break;
    }
  }
  state.SetLabel("goal: <= 0.3 s");
}
// The child's time is wall time: the benchmark's own CPU time would only count waiting.
BENCHMARK(BM_TenGameMinutes)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace
