#pragma once
// One tile of the mission list: the mission's number, its day caption, a cleared or
// not-cleared mark, greyed while locked; the first locked tile counts down to the moment
// the next mission unlocks and refreshes the list when it gets there.

#include "platform/Component.h"
#include "platform/Coroutine.h"
#include "platform/GameObject.h"
#include "platform/Image.h"
#include "platform/Math.h"
#include "platform/Ref.h"
#include "platform/Text.h"

namespace deepdrill {

class MissionUI;

class MissionUIItem : public platform::Component {
 public:
  /// Tint of a locked tile.
  static constexpr platform::Color kLockedTint{0.5f, 0.5f, 0.5f, 1.0f};

  platform::Ref<platform::Text> Text_Number;
  platform::Ref<platform::Text> Text_Day;  // authored caption; the code only colours it
  platform::Ref<platform::Text> Text_NextOpenTimeCounter;
  platform::Ref<platform::GameObject> Go_ClearCheck;
  platform::Ref<platform::GameObject> Go_NotClearCheck;
  platform::Ref<platform::Image> titleBack;
  platform::Ref<platform::Image> defaultBack;
  int MyIndex = 0;       // mission number - 1
  bool IsExist = false;  // unlocked; never goes back to false once set

  // Shows mission index + 1 as unlocked (cleared or not) or locked, colours it, and starts
  // the countdown when it is the next mission to open.
  void Initialize(int index, platform::Color c, platform::Color textColor1, platform::Color textColor2);
  // Tile press: opens the mission's confirmation when unlocked; a locked tile ignores it.
  void OpenMission();

  // A hidden tile stops counting.
  void OnDisable() override;
  // A pause stops the countdown; the resume re-reads the clock with a fresh one, or
  // refreshes the list at once when the mission fell due during the pause.
  void OnApplicationPause(bool paused) override;

 private:
  void StartCountdown();
  platform::Coroutine Countdown();
  bool IsNextToOpen() const;
  // The screen above this tile, else the scene's mission screen; nullptr when none.
  MissionUI* Screen() const;

  platform::CoroutineId countdown_ = 0;
  bool initialized_ = false;  // Initialize ran: MyIndex names a real mission
};

}  // namespace deepdrill
