#pragma once
// Sits on the drill's animated object and passes the animation events "dig_start" and
// "die_hole" on to the Character, which lives elsewhere in the rig.

#include <span>

#include "platform/Component.h"
#include "platform/Ref.h"

namespace deepdrill {

class Character;

class CharacterEventSenderer : public platform::Component {
 public:
  platform::Ref<Character> script;

  // Animation event: the dig-in has reached the point where play starts.
  void dig_start();
  // Animation event: the death animation shows the hole.
  void die_hole();

  std::span<const platform::NamedOperation> Operations() const override;
};

}  // namespace deepdrill
