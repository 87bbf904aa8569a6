#pragma once
// On pad-shaped screens shrinks a container and places its adapted elements again, so that
// positions worked out in canvas units land where they belong inside the smaller container.

#include <vector>

#include "platform/Component.h"
#include "platform/Coroutine.h"
#include "platform/Ref.h"
#include "screen/ObjectResolutionUI.h"

namespace deepdrill {

class PadScaler : public platform::Component {
 public:
  /// Factor the container shrinks by on a pad; 1 leaves it as authored.
  float scale = 1.0f;
  /// Elements placed again (with 1 / scale) once the container has shrunk, in order.
  std::vector<platform::Ref<ObjectResolutionUI>> RePositioningItems;

  void Start() override;
  /// The screen's shape changed: shrinks or grows back as the new one asks, and places
  /// the items again.
  void OnScreenResize() override;

 private:
  platform::Coroutine Rescale();

  bool started_ = false;
  platform::Vector3 authoredScale_{1.0f, 1.0f, 1.0f};
};

}  // namespace deepdrill
