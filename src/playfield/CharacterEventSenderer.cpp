/*
 * Relays named animation events to the drill's Character, doing nothing when script is unset.
 */
#include "playfield/CharacterEventSenderer.h"

#include <array>

#include "playfield/Character.h"

namespace deepdrill {

void CharacterEventSenderer::dig_start() {
  // Clears WaitToStartAnim; until then StartSequence keeps waiting and the run's HP and speed are
  // not applied.
  if (script) script->GameStartNextAction();
}

void CharacterEventSenderer::die_hole() {
  if (script) script->OpenBoomSprite();
}

std::span<const platform::NamedOperation> CharacterEventSenderer::Operations() const {
  static const std::array<platform::NamedOperation, 2> kOperations = {
      platform::Op<&CharacterEventSenderer::dig_start>("dig_start"),
      platform::Op<&CharacterEventSenderer::die_hole>("die_hole"),
  };
  return kOperations;
}

}  // namespace deepdrill
