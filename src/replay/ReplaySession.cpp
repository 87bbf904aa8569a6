// Index
//   [SECTION] Lifetime      sandbox and listening
//   [SECTION] Frames        booting, the run's start, each step
//   [SECTION] The run       its start and end as the controller tells them
//   [SECTION] Result        what the play found against the file
#include "replay/ReplaySession.h"

#include <utility>

#include "boot/SplashScene.h"
#include "game/DigGameManager.h"
#include "game/SceneIndices.h"
#include "platform/Engine.h"
#include "platform/Input.h"
#include "platform/Random.h"
#include "platform/SceneManager.h"
#include "platform/Screen.h"
#include "playfield/Character.h"
#include "replay/RunDigest.h"
#include "ui/MissionUI.h"
#include "ui/StartUI.h"
#include "ui/UIManager.h"

namespace deepdrill {

// [SECTION] Lifetime

ReplaySession::ReplaySession(Replay replay)
    : replay_(std::move(replay)),
      sandbox_(std::make_unique<ReplaySandbox>(replay_.start)),
      reader_(replay_.packedSteps, replay_.start.input) {
  RunObserver::SetCurrent(this);
}

// The body runs before the members are destroyed, so this session stops listening before the
// sandbox puts the old store and service back. An observer set since by someone else is left
// alone.
ReplaySession::~ReplaySession() {
  if (RunObserver::Current() == this) RunObserver::SetCurrent(nullptr);
}

void ReplaySession::Begin(const std::function<void()>& registerScenes) {
  registerScenes();
  platform::SceneManager::LoadScene(kBootSceneIndex);
}

// [SECTION] Frames

bool ReplaySession::StartScreenStands() const {
  const DigGameManager* manager = DigGameManager::Instance();
  const UIManager* ui = UIManager::Instance();
  if (manager == nullptr || !manager->HasStarted() || ui == nullptr) return false;
  if (platform::FindObjectOfType<SplashScene>() != nullptr) return false;
  // The player can reach the play button only once the fade into the scene is over.
  if (ui->black && ui->black->GetGameObject().ActiveInHierarchy()) return false;
  return ui->startUI && ui->startUI->GetGameObject().ActiveInHierarchy();
}

// Moves the session from Booting to Playing to Finished, at most one step fed per call. Every
// check here looks at the frames already played, before the next step is fed.
void ReplaySession::BeforeFrame() {
  switch (phase_) {
    case Phase::Booting:
      if (StartScreenStands()) {
        // Feeds step 0 within this same call, so fed_ is at least 1 whenever the Playing case is
        // reached.
        StartRun();
      } else if (++bootFrames_ > static_cast<std::int64_t>(kStartLimitSec / platform::Engine::kStepSec)) {
        result_.error = "the game's start screen never came";
        phase_ = Phase::Finished;
      }
      return;
    case Phase::Playing: {
      // The run left during the frame before. This is tested first, so a run that ends on its last
      // recorded step is not taken for one that goes on too long.
      if (left_) {
        Finish();
        return;
      }
      const std::int64_t done = fed_;
      const std::int64_t steps = replay_.outcome.steps;
      // The checkpoint taken after three intervals has index 2. The one due at the very end is
      // skipped, as Finish compares the end state instead. After a first difference no more are
      // compared, since later ones would only repeat it.
      if (done % Replay::kCheckpointEverySteps == 0 && done < steps && !result_.firstDifferentStep) {
        const std::size_t index = static_cast<std::size_t>(done / Replay::kCheckpointEverySteps - 1);
        if (RunDigest::Checkpoint() != replay_.checkpoints[index]) {
          Differ(done - 1, "the play no longer matches the recording after step " + std::to_string(done - 1));
        }
      }
      // A recording of 900 steps holds steps 0 to 899, so with 900 fed and the run not left, the
      // play has outlasted it.
      if (done >= steps) {
        Differ(steps - 1, "the run goes on past step " + std::to_string(steps - 1) + ", where the recording ends it");
        Finish();
        return;
      }
      FeedNextStep();
      return;
    }
    case Phase::Finished:
      return;
  }
}

void ReplaySession::FeedNextStep() {
  ReplayStep step;
  // The file was read whole before it came here: every step it claims is there.
  if (!reader_.Next(step)) {
    Differ(fed_, "the recording has no step " + std::to_string(fed_));
    Finish();
    return;
  }
  platform::Engine& engine = platform::Engine::Current();
  // Each change flips the pause, so two changes in one step end where they began but still reach
  // the engine as two calls.
  for (int i = 0; i < step.pauseChanges; ++i) engine.SetApplicationPaused(!engine.ApplicationPaused());
  if (step.screenWidthPx > 0) platform::Screen::SetSize(step.screenWidthPx, step.screenHeightPx);
  platform::Input::FeedFrameState(step.input);
  ++fed_;
}

// Playing has to be set before the game is told to start, because RunStarting ignores a start in
// any other phase. Step 0 is fed first, so its input is in place when the run begins.
void ReplaySession::StartRun() {
  phase_ = Phase::Playing;
  FeedNextStep();
  platform::Engine& engine = platform::Engine::Current();
  // The recorded pause state is set outright and overrides whatever the flips in step 0 left.
  if (replay_.start.appPaused != engine.ApplicationPaused()) engine.SetApplicationPaused(replay_.start.appPaused);
  // The run starts the way the player started it, so everything the button did is done.
  UIManager* ui = UIManager::Instance();
  if (replay_.start.mission == 0) {
    if (ui->startUI) ui->startUI->GameStart();
  } else {
    ui->CreateMissionUI();
    if (MissionUI* missions = ui->missionUI.Get()) {
      missions->OnMissionConfirmed(replay_.start.mission);
      missions->MissionStart();
    }
  }
  // RunStarting must have been called from within the calls above; a start that came in a later
  // frame would count as a failure.
  if (!started_) {
    result_.error = "the game did not start the run";
    phase_ = Phase::Finished;
  }
}

// [SECTION] The run

void ReplaySession::RunStarting(DigGameManager& /*manager*/) {
  // Only the first start counts; a second one would reset the random state in the middle of the
  // play.
  if (phase_ != Phase::Playing || started_) return;
  started_ = true;
  // From here on the run draws exactly what it drew when it was played.
  platform::Random::SetState(replay_.start.random);
  platform::Engine::Current().SetFixedStepPhaseSec(replay_.start.fixedStepPhaseSec);
}

// Score, hit points and digest are taken at the moment of leaving, not in Finish, which runs a
// frame later when the scene may have moved on. Repeated calls change nothing.
void ReplaySession::RunLeaving(DigGameManager& manager) {
  if (phase_ != Phase::Playing || !started_ || left_) return;
  left_ = true;
  leftAtStep_ = fed_ - 1;
  if (const Character* drill = manager.character.Get()) {
    result_.found.score = drill->score;
    result_.found.hp = drill->HP;
  }
  result_.found.cleared = manager.IsRunCleared;
  result_.found.digest = RunDigest::ComputeHex(manager);
}

// [SECTION] Result

void ReplaySession::Differ(std::int64_t step, std::string why) {
  // Later differences add their line but never move the first step.
  if (!result_.firstDifferentStep) result_.firstDifferentStep = step;
  result_.differences.push_back(std::move(why));
}

// Closes the play and compares totals. Leaving at step 899 means 900 steps. Score, cleared and hit
// points add lines without a step, as a total does not tell where the play went astray.
void ReplaySession::Finish() {
  phase_ = Phase::Finished;
  const RunOutcome& claimed = replay_.outcome;
  RunOutcome& found = result_.found;
  if (left_) {
    found.steps = leftAtStep_ + 1;
    if (found.steps != claimed.steps) {
      Differ(leftAtStep_, "the run ends at step " + std::to_string(leftAtStep_) + ", the recording at step " +
                              std::to_string(claimed.steps - 1));
    }
  } else {
    // The run never ended: what it found is where the recording ran out.
    found.steps = fed_;
    if (const DigGameManager* manager = DigGameManager::Instance()) {
      if (const Character* drill = manager->character.Get()) {
        found.score = drill->score;
        found.hp = drill->HP;
      }
      found.cleared = manager->IsRunCleared;
      found.digest = RunDigest::ComputeHex(*manager);
    }
  }
  if (found.score != claimed.score) {
    result_.differences.push_back("score: the file claims " + std::to_string(claimed.score) + ", the play scores " +
                                  std::to_string(found.score));
  }
  if (found.cleared != claimed.cleared) {
    result_.differences.push_back(std::string("cleared: the file claims the run ") +
                                  (claimed.cleared ? "cleared" : "did not clear") + " its stage or mission, the play " +
                                  (found.cleared ? "clears" : "does not clear") + " it");
  }
  if (found.hp != claimed.hp) {
    result_.differences.push_back("hit points: the file claims " + std::to_string(claimed.hp) + ", the play ends with " +
                                  std::to_string(found.hp));
  }
  if (found.digest != claimed.digest) {
    // With no earlier mismatch known, the last step played stands for the place of the difference.
    if (!result_.firstDifferentStep) result_.firstDifferentStep = found.steps - 1;
    result_.differences.push_back("end state: the play ends in another state than the recording");
  }
}

}  // namespace deepdrill
