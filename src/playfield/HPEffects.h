#pragma once
// HPEffects: the small pool of hit-point-loss effects shown at the drill; each effect's
// animation switches itself off at its end through Die1..Die5.

#include <span>
#include <vector>

#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Ref.h"

namespace deepdrill {

class HPEffects : public platform::Component {
 public:
  std::vector<platform::Ref<platform::GameObject>> animations;  // five expected

  void Start() override;  // every effect starts off

  // Switches on the first effect that is off; nothing when all are on.
  void Play();
  void Die1();
  void Die2();
  void Die3();
  void Die4();
  void Die5();

  std::span<const platform::NamedOperation> Operations() const override;

 private:
  void Die(std::size_t index);
};

}  // namespace deepdrill
