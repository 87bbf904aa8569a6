#pragma once
// KeepOnScreen: what floats beside the drill (a heal's "+N", a hit's "-1", the drill's own
// hit points with their heart) is pushed back in towards the drill by whatever of it would
// leave the main camera's view, so that beside a side wall it still shows whole. It acts
// after everything has moved for the frame, on the texts and sprites of its object and its
// children as their animation left them in that frame: on the place that animation gave
// the object, or, when nothing has moved the object since its last push, on the place it
// had before that push, so a push never adds up from frame to frame.

#include <vector>

#include "platform/Component.h"
#include "platform/Math.h"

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

  bool pushed_ = false;
  platform::Vector3 restAt_;    // the local position before the last push
  platform::Vector3 pushedTo_;  // the local position the last push set
  std::vector<platform::Vector3> points_;  // where the tree's texts and sprites reach; reused
};

}  // namespace deepdrill
