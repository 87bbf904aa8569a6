#pragma once
// Scales a world object by how much wider or narrower the screen is than the reference.

#include "platform/Component.h"

namespace deepdrill {

class ResolutionObject : public platform::Component {
 public:
  /// Sets the local scale to (s, s, 1), s = the current x scale x sizeRateY; without a
  /// ResolutionManager the object keeps its scale.
  void Awake() override;
  /// The screen's shape changed: the scale follows the new sizeRateY.
  void OnScreenResize() override;

 private:
  float appliedRate_ = 1.0f;  // the sizeRateY the scale was last multiplied by
};

}  // namespace deepdrill
