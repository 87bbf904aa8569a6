#pragma once
// HealObject: a pickup that gives the drill hit points once. Pooled like the blocks.

#include <functional>

#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Ref.h"

namespace deepdrill::platform {
class TextMesh;
}

namespace deepdrill {

class HealObject : public platform::Component {
 public:
  platform::Ref<platform::TextMesh> Text_Value;
  int myValue = 0;
  bool IsProcessedHeal = false;
  platform::Ref<platform::GameObject> Tf_Character;

  void Initialize(int val, platform::Ref<platform::GameObject> tf_character);
  // Hands myValue to callback and removes the pickup; later calls do nothing.
  void Heal(std::function<void(int)> callback);

 private:
  void AutoSetOff();
};

}  // namespace deepdrill
