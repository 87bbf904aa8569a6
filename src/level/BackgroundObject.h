#pragma once
// One background decoration: drifts across the screen and wraps around while the start
// screen shows, or bobs up and down for ever.

#include "platform/Component.h"
#include "platform/Ease.h"
#include "platform/GameObject.h"
#include "platform/Ref.h"

namespace deepdrill {

class DigGameManager;

// Which way a decoration drifts; the value is the sign of its x speed.
enum class Direction : int {
  Left = -1,
  Right = 1,
  Stop = 0,
};

class BackgroundObject : public platform::Component {
 public:
  // Authored values.
  Direction direction = Direction::Stop;
  bool IsIncreaseY = false;  // drift slightly upward while moving
  bool PingPong = false;     // bob up and down instead of drifting
  float maxSpeed = 1.0f;     // world units per second
  float minSpeed = 0.1f;     // world units per second
  float pingpong_range = 0.1f;         // bob depth, local units
  float pingpong_min_duration = 7.0f;  // seconds per bob cycle
  float pingpong_max_duration = 10.0f;
  platform::Ease pingpong_EaseType = platform::Ease::Linear;
  float object_length = 0.0f;  // the decoration's width, world units
  platform::Ref<platform::GameObject> Tf_LeftEnd;
  platform::Ref<platform::GameObject> Tf_RightEnd;

  // State.
  platform::Ref<platform::GameObject> Tf_My;
  int dir = 0;
  float curSpeed = 0.0f;
  float half_length = 0.0f;
  float startY = 0.0f;
  platform::Ref<DigGameManager> gameManager;

  void Start() override;
  void FixedUpdate() override;
};

}  // namespace deepdrill
