#pragma once
// The countdown of a mission with a time limit. It sits on the HUD, shows the remaining
// time as minutes and seconds, stretches the current second while the run is paused, and
// ends the run with TimerEnd when the time is up.

#include <string>

#include "platform/Component.h"
#include "platform/Ref.h"
#include "platform/Text.h"

namespace deepdrill {

class DigGameManager;

class DigGameTimer : public platform::Component {
 public:
  platform::Ref<platform::Text> txt;  // the countdown label

  // Starts the countdown of limitSeconds (replacing one still running); a limit of 0 or
  // less hides the timer instead.
  void Initialize(int limitSeconds);
  // Stops the countdown at once without ending the run.
  void ForceQuitCoroutine();

  // "mm:ss" of a second count, each part at least two digits.
  static std::string FormatSeconds(int seconds);

 private:
  platform::Coroutine Countdown();
  void Show(int seconds);

  platform::CoroutineId countdown_ = 0;
  platform::Ref<DigGameManager> manager_;
  int limitSec_ = 0;
  double secondStartSec_ = 0.0;
  double secondLengthSec_ = 1.0;
  int elapsedSec_ = 0;
};

}  // namespace deepdrill
