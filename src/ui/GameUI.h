#pragma once
// The HUD over the shaft during a run: in the stage ladder the score, the progress bar
// from this level to the next and the pulsing low-HP warning; in a mission the countdown
// and the mission progress line instead. The character's callbacks drive it.

#include <string>

#include "game/GameTypes.h"
#include "platform/Animator.h"
#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Ref.h"
#include "platform/Text.h"
#include "ui/MissionGameUI.h"
#include "ui/ProgressBarUI.h"

namespace deepdrill {

class DigGameTimer;

class GameUI : public platform::Component {
 public:
  /// Canvas units the mission line moves left to sit beside a shown countdown.
  static constexpr float kMissionTextShiftForTimer = 220.0f;

  platform::Ref<platform::Text> Text_CurLevel;
  platform::Ref<platform::Text> Text_NextLevel;
  platform::Ref<ProgressBarUI> Progress;
  platform::Ref<platform::Text> Text_CurScore;
  platform::Ref<DigGameTimer> timer;
  platform::Ref<MissionGameUI> missionText;
  platform::Ref<platform::GameObject> Go_HPAlert;
  platform::Ref<platform::Animator> HPAlert;  // taken from Go_HPAlert when the HUD is made
  float fullDistance = 0.0f;                  // depth of the stage's goal, world units
  bool _MissionMode = false;

  void Awake() override;
  // The mission line is placed again on a resize; the shift beside the countdown follows
  // before the frame is drawn.
  void OnScreenResize() override;
  void LateUpdate() override;

  // Sets the HUD up for one run; curLevel is the number of levels cleared so far.
  void Initialize(bool missionMode, int startHP, int curLevel, float fullMoveYDistance, int limitSecond,
                  CurMissionUIType missionUIType, std::string missionMarkText);
  void SetScore(int score);
  // Shows the warning at or below the alert HP (pulsing faster below half of it); hides it
  // at 0 or less, with the option off, and in a mission.
  void SetHPAlert(int currentHP);
  // distance is the depth dug, world units.
  void SetProgress(float distance);
  // The field below pivotDepth took ratio times its length (a resize): the bar keeps what
  // it shows there and fills at the goal's new depth.
  void RescaleStage(float pivotDepth, float ratio);

 private:
  // The bar's share at progressFromDistance_, from which it fills evenly to fullDistance;
  // both 0 until a resize.
  float progressFromDistance_ = 0.0f;
  float progressFromRate_ = 0.0f;
  bool missionTextShifted_ = false;
  bool placeAfterResize_ = false;
};

}  // namespace deepdrill
