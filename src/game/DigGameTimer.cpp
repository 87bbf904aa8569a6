#include "game/DigGameTimer.h"

#include "game/DigGameManager.h"
#include "platform/Format.h"
#include "platform/GameObject.h"
#include "platform/Time.h"

namespace deepdrill {

namespace {

// Game time is a sum of steps, rounded a little differently the further the clock stands
// from 0: a second is over only once it is passed by more than that, so the ticks fall on
// the same steps of a run whenever the run started.
constexpr double kRoundingSec = 1e-9;

}  // namespace

std::string DigGameTimer::FormatSeconds(int seconds) {
  // Negative counts show as 00:00; 125 gives 02:05.
  if (seconds < 0) seconds = 0;
  return platform::Format("{0:D2}:{1:D2}", seconds / 60, seconds % 60);
}

void DigGameTimer::Initialize(int limitSeconds) {
  ForceQuitCoroutine();
  if (limitSeconds <= 0) {
    GetGameObject().SetActive(false);
    return;
  }
  manager_ = DigGameManager::Instance();
  limitSec_ = limitSeconds;
  secondStartSec_ = platform::Time::TimeSec();
  secondLengthSec_ = 1.0;
  elapsedSec_ = 0;
  Show(limitSec_);
  countdown_ = StartCoroutine(Countdown());
}

void DigGameTimer::ForceQuitCoroutine() {
  if (countdown_ == 0) return;
  StopCoroutine(countdown_);
  countdown_ = 0;
}

void DigGameTimer::Show(int seconds) {
  if (txt) txt->SetText(FormatSeconds(seconds));
}

platform::Coroutine DigGameTimer::Countdown() {
  while (true) {
    DigGameManager* manager = manager_.Get();
    // A run that already stopped for another reason gets the report too; the controller
    // drops it when the mission has ended already.
    if (manager == nullptr || !manager->IsGame) {
      countdown_ = 0;
      if (manager != nullptr) manager->GameEnd(GameEndType::TimerEnd, 0, nullptr);
      co_return;
    }
    if (manager->IsPause) {
      secondLengthSec_ += platform::Time::FixedDeltaTime();
    } else if (platform::Time::TimeSec() - secondStartSec_ > secondLengthSec_ + kRoundingSec) {
      secondLengthSec_ = 1.0;
      elapsedSec_ += 1;
      secondStartSec_ = platform::Time::TimeSec();
      Show(limitSec_ - elapsedSec_);
      if (elapsedSec_ >= limitSec_) {
        countdown_ = 0;
        manager->GameEnd(GameEndType::TimerEnd, 0, nullptr);
        co_return;
      }
    }
    co_await platform::NextFixedStep();
  }
}

}  // namespace deepdrill
