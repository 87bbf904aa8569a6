#pragma once
// Starts the install-attribution SDK: its callback receiver lives on a child object of
// the tracker's own object.

#include "platform/Component.h"

namespace Zembra {

class AttributionTracker : public deepdrill::platform::Component {
 public:
  // Makes the child object, under the name the SDK sends to, carrying its receiver.
  void Awake() override;
  // The SDK needs nothing more from the game.
  void Start() override {}
};

}  // namespace Zembra
