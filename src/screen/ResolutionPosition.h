#pragma once
// Keeps a world object's sideways place in proportion to the screen's shape: laid out at
// some share of the view's half width, it stays at that share when the screen changes.

#include "platform/Component.h"

namespace deepdrill {

class ResolutionPosition : public platform::Component {
 public:
  /// The sizeRateY the place was laid out for, for an object that wakes later (made
  /// hidden); 0: the one when it wakes.
  float laidOutForRate = 0.0f;

  /// Notes the sizeRateY the object's place was laid out for.
  void Awake() override;
  /// The screen's shape changed: the local x follows the new sizeRateY.
  void OnScreenResize() override;

 private:
  float appliedRate_ = 0.0f;  // 0: no resolution manager when laid out
};

}  // namespace deepdrill
