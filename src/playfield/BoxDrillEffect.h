#pragma once
// BoxDrillEffect: a one-shot block-hit effect that switches itself off a while after it is
// switched on, so it can go back to the drill's pool.

#include "platform/Component.h"

namespace deepdrill {

class BoxDrillEffect : public platform::Component {
 public:
  float setOfWaitTime = 1.0f;  // seconds the effect stays on

  void OnEnable() override;
};

}  // namespace deepdrill
