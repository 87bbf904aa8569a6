#pragma once
// Sets up a UI camera that shows one world unit per screen pixel.

#include "platform/Component.h"
#include "platform/Ref.h"

namespace deepdrill::platform {
class Camera;
}

namespace deepdrill {

class UICamSetting : public platform::Component {
 public:
  /// Farthest depth the UI camera draws.
  static constexpr float kFarClipPlane = 3000.0f;

  /// Its own camera, taken when created.
  platform::Ref<platform::Camera> cam;

  /// Orthographic size H / 2 (one unit a pixel), far clip plane kFarClipPlane.
  void Awake() override;
  /// The screen's height changed: one unit a pixel again.
  void OnScreenResize() override;
};

}  // namespace deepdrill
