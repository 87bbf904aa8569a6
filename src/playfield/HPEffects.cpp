/*
 * Shows hit-point losses with a fixed set of reusable objects: Play switches on the first idle
 * one, and the matching Die operation, called by name, switches it off so a later Play can use it
 * again.
 */
#include "playfield/HPEffects.h"

#include <array>

namespace deepdrill {

void HPEffects::Start() {
  for (const platform::Ref<platform::GameObject>& effect : animations) {
    if (platform::GameObject* object = effect.Get()) object->SetActive(false);
  }
}

void HPEffects::Play() {
  for (const platform::Ref<platform::GameObject>& effect : animations) {
    platform::GameObject* object = effect.Get();
    if (object != nullptr && !object->ActiveSelf()) {
      object->SetActive(true);
      return;
    }
  }
}

// The names count from one, the indexes from zero: Die3 frees animations[2].
void HPEffects::Die1() { Die(0); }
void HPEffects::Die2() { Die(1); }
void HPEffects::Die3() { Die(2); }
void HPEffects::Die4() { Die(3); }
void HPEffects::Die5() { Die(4); }

void HPEffects::Die(std::size_t index) {
  // With fewer than five effects in the list, the later operations do nothing instead of reading
  // past its end.
  if (index >= animations.size()) return;
  if (platform::GameObject* object = animations[index].Get()) object->SetActive(false);
}

std::span<const platform::NamedOperation> HPEffects::Operations() const {
  // Each effect's animation ends by calling its own operation by name.
  static const std::array<platform::NamedOperation, 5> kOperations = {
      platform::Op<&HPEffects::Die1>("Die1"), platform::Op<&HPEffects::Die2>("Die2"),
      platform::Op<&HPEffects::Die3>("Die3"), platform::Op<&HPEffects::Die4>("Die4"),
      platform::Op<&HPEffects::Die5>("Die5"),
  };
  return kOperations;
}

}  // namespace deepdrill
