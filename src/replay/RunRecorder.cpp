/*
 * Records a run as its start state, its input steps and its outcome, then hands the finished
 * replay to the sink. RunStarting takes the start state, BeforeFrame adds the frame just finished,
 * and RunLeaving fixes the outcome while the scene still stands. The frame in which the run ends
 * is itself a step, so the replay is handed over only at the next BeforeFrame, or by Finish when
 * no frame follows. recording_ and ended_ carry this state between the calls.
 */
#include "replay/RunRecorder.h"

#include <utility>

#include "game/DigGameManager.h"
#include "game/Setting.h"
#include "platform/Application.h"
#include "platform/Engine.h"
#include "platform/Input.h"
#include "platform/Localization.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/Screen.h"
#include "playfield/Character.h"
#include "replay/RunDigest.h"

namespace deepdrill {

RunRecorder::RunRecorder(Sink sink) : sink_(std::move(sink)) { RunObserver::SetCurrent(this); }

RunRecorder::~RunRecorder() {
  // Another observer may have taken over since, and must not be silenced by this one's end.
  if (RunObserver::Current() == this) RunObserver::SetCurrent(nullptr);
}

RunStartState RunRecorder::StartStateOf(const DigGameManager& manager) {
  RunStartState s;
  const GameData& data = manager.data;
  s.stage = data.Stage;
  s.wins = data.WinCount;
  s.score = data.SavedScore;
  s.hp = data.SavedHP;
  s.best = data.BestScore;
  s.coins = data.Coin;
  s.reviveItems = data.ReviveItemCount;
  // Missions are stored from 1 because 0 means the ladder: index 4 becomes 5.
  s.mission = manager.IsMissionMode ? manager.SelectedMissionIndex + 1 : 0;
  s.skin = manager.SelectedSkinIndex();
  s.clearStreak = Setting::ContinousClearCount;
  s.sound = Setting::IsSound();
  s.vibrate = Setting::IsVibrate();
  s.lowHPAlert = Setting::IsLowHPAlert();
  s.language = platform::Localization::CurrentLanguage();
  s.online = platform::Application::IsInternetReachable();
  s.screenWidthPx = platform::Screen::Width();
  s.screenHeightPx = platform::Screen::Height();
  if (const platform::Engine* engine = platform::Engine::CurrentOrNull()) {
    s.appPaused = engine->ApplicationPaused();
    s.fixedStepPhaseSec = engine->FixedStepPhaseSec();
  }
  // Must be read before the run draws its first number, or a replay would start further along the
  // sequence.
  s.random = platform::Random::GetState();
  // The input as the frame before left it: what this frame's edges were made from. A press
  // and a release in one frame may have come from either state; the one it ends in will do.
  const platform::Input::FrameState now = platform::Input::CurrentFrameState();
  s.input = now;
  s.input.down = s.input.up = s.input.back = false;
  // A lone press means it was not held before, a lone release that it was; with neither or both,
  // the current state stands.
  s.input.held = now.down != now.up ? now.up : now.held;
  // The same rule bit by bit: held 0110, pressed 0010 and released 1000 give 1100 before the
  // frame.
  s.input.switchesHeld = (now.switchesHeld & ~(now.switchesDown & ~now.switchesUp)) | (now.switchesUp & ~now.switchesDown);
  s.input.switchesDown = s.input.switchesUp = 0;
  s.input.wheel = {};
  return s;
}

void RunRecorder::RunStarting(DigGameManager& manager) {
  // A run that never left its scene (a test that ends mid-run, a scene torn down) is over.
  recording_ = true;
  ended_ = false;
  ladder_ = !manager.IsMissionMode;
  replay_ = {};
  replay_.gameVersion = platform::Application::Version();
  replay_.start = StartStateOf(manager);
  // The writer tells its first step against the start input, so the start state has to be complete
  // by now.
  steps_ = ReplayStepWriter(replay_.start.input);
  const platform::Engine* engine = platform::Engine::CurrentOrNull();
  // The engine's count runs on across runs, so its value here is the base for the first step's
  // difference.
  pauseChanges_ = engine != nullptr ? engine->ApplicationPauseChanges() : 0;
  screenWidthPx_ = replay_.start.screenWidthPx;
  screenHeightPx_ = replay_.start.screenHeightPx;
}

void RunRecorder::RunLeaving(DigGameManager& manager) {
  // Only the first leaving counts; a repeated call cannot overwrite the outcome.
  if (!recording_ || ended_) return;
  ended_ = true;
  RunOutcome& outcome = replay_.outcome;
  if (const Character* drill = manager.character.Get()) {
    outcome.score = drill->score;
    outcome.hp = drill->HP;
  }
  outcome.cleared = manager.IsRunCleared;
  outcome.digest = RunDigest::ComputeHex(manager);
}

void RunRecorder::TakeStep() {
  ReplayStep step;
  step.input = platform::Input::CurrentFrameState();
  if (const platform::Engine* engine = platform::Engine::CurrentOrNull()) {
    step.pauseChanges = static_cast<int>(engine->ApplicationPauseChanges() - pauseChanges_);
    pauseChanges_ = engine->ApplicationPauseChanges();
  }
  // The size goes into a step only when it changes; otherwise the step's fields keep their
  // defaults.
  if (platform::Screen::Width() != screenWidthPx_ || platform::Screen::Height() != screenHeightPx_) {
    screenWidthPx_ = platform::Screen::Width();
    screenHeightPx_ = platform::Screen::Height();
    step.screenWidthPx = screenWidthPx_;
    step.screenHeightPx = screenHeightPx_;
  }
  steps_.Add(step);
}

void RunRecorder::BeforeFrame() {
  if (!recording_) return;
  // Taken before ended_ is looked at, so the frame that ended the run is in the replay too.
  TakeStep();
  if (ended_) {
    Hand();
    return;
  }
  // Checked after the end, so a run that ends exactly at the limit is still handed over, while a
  // longer one is dropped without reaching the sink.
  if (steps_.Count() >= Replay::kMaxSteps) {
    platform::Log::Warning("RunRecorder: a run longer than three hours is not kept as a replay");
    recording_ = false;
    return;
  }
  // The step just added has already been played, so the checkpoint shows the state after it.
  if (steps_.Count() % Replay::kCheckpointEverySteps == 0) replay_.checkpoints.push_back(RunDigest::Checkpoint());
}

void RunRecorder::Finish() {
  if (!recording_ || !ended_) return;
  // The last frame was the run's last step; no frame followed to take it.
  TakeStep();
  Hand();
}

void RunRecorder::Hand() {
  // Both flags are cleared before the sink is called, so a Finish during or after that call hands
  // nothing over twice.
  recording_ = false;
  ended_ = false;
  replay_.packedSteps = steps_.Packed();
  replay_.outcome.steps = steps_.Count();
  if (sink_) sink_(replay_, ladder_);
}

}  // namespace deepdrill
