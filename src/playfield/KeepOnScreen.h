#pragma once
// KeepOnScreen: a number floating beside the drill (a heal's "+N", a hit's "-1") is pushed
// back in towards the drill by whatever of it would leave the main camera's view, so that
// beside a side wall it still shows whole. It acts after everything has moved for the
// frame, on the place its animation gave the number in that frame.

#include "platform/Component.h"

namespace deepdrill {

class KeepOnScreen : public platform::Component {
 public:
  /// Room kept free at each side of the view, as a share of its width.
  float marginRate = 0.01f;

  /// Also on the frame it is switched on, which its animation may not yet have sampled.
  void OnEnable() override;
  void LateUpdate() override;

 private:
  void PushIntoView();
};

}  // namespace deepdrill
