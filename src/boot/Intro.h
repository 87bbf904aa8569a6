#pragma once
// The boot component that loads the game scene only when told to (by the boot content: an
// animation event or a button), instead of running the timed splash.

#include <span>

#include "platform/Component.h"

namespace deepdrill {

class Intro : public platform::Component {
 public:
  /// Starts loading the game scene in the background; the engine switches to it when done.
  void ChangeScene();

  /// "ChangeScene", for the boot content to call by name.
  std::span<const platform::NamedOperation> Operations() const override;
};

}  // namespace deepdrill
