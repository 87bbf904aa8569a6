#pragma once
// A scale punch on its own object: once when it starts, or over and over for as long as
// the object lives.

#include "platform/Component.h"
#include "platform/Ease.h"
#include "platform/Math.h"
#include "platform/Tween.h"

namespace deepdrill {

class PunchScale : public platform::Component {
 public:
  bool IsRepeat = false;
  float startDelay = 3.0f;  // seconds before the first punch when repeating
  int RepeatWaitTime = 5;   // seconds between punches when repeating
  platform::Vector3 punch{0.9f, 0.9f, 1.0f};
  float duration = 1.0f;  // seconds
  int vibrato = 10;
  int elasticity = 1;
  platform::Ease easeType;

  void Start() override;
  // Hiding the object cancels its scheduled punches; showing it again picks the beat up.
  void OnEnable() override;
  // One punch of the object's scale.
  void Effect();

 private:
  // Schedules the repeating punches on the beat that began firstPunchSec_.
  void ScheduleRepeats();

  platform::Tween punchTween_;
  bool started_ = false;
  double firstPunchSec_ = 0.0;  // game time of the first repeating punch
};

}  // namespace deepdrill
