#include "playfield/BoxDrillEffect.h"

#include "platform/GameObject.h"

namespace deepdrill {

void BoxDrillEffect::OnEnable() {
  // Switching off puts the effect back in the drill's pool; it also cancels this call.
  Invoke("SetOff", setOfWaitTime, [this] { GetGameObject().SetActive(false); });
}

}  // namespace deepdrill
