#include "playfield/AnimationEventSenderer.h"

#include <array>

#include "platform/AnimationEvent.h"
#include "platform/GameObject.h"

namespace deepdrill {

void AnimationEventSenderer::SendEventComplete() {
  platform::Component* target = script.Get();
  if (target == nullptr || method.empty()) return;
  // Asked by name, as the animation knows only the name: whoever on that object offers it
  // answers, and an object that offers nothing is left alone.
  platform::SendAnimationEvent(target->GetGameObject(), method);
}

std::span<const platform::NamedOperation> AnimationEventSenderer::Operations() const {
  static const std::array<platform::NamedOperation, 1> kOperations = {
      platform::Op<&AnimationEventSenderer::SendEventComplete>("SendEventComplete"),
  };
  return kOperations;
}

}  // namespace deepdrill
