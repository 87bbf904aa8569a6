#pragma once
// Shrinks a canvas rectangle to the safe area's share of the screen, so what it holds
// stays clear of notches and rounded corners.

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Ref.h"

namespace deepdrill::platform {
class RectTransform;
}

namespace deepdrill {

class SafeAreaController : public platform::Component {
 public:
  /// Its own rectangle, taken when created.
  platform::Ref<platform::RectTransform> CanvasRect;

  /// Size becomes (safe width x CW / W, CH x safe height / H) of its own size CW x CH; the
  /// position stays, and children tied to its edges move with them.
  void Awake() override;
  /// The screen changed: sized again for the new safe area.
  void OnScreenResize() override;

 private:
  void Fit();
  platform::Vector2 appliedDelta_{};  // what Fit added to sizeDelta
};

}  // namespace deepdrill
