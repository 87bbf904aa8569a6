/*
 * Arms a pooled pickup with its value, pays that value out once and checks every second whether
 * the drill has left it behind; Initialize has to run on each reuse, since it clears the spent
 * flag.
 */
#include "playfield/HealObject.h"

#include <string>
#include <utility>

#include "platform/TextMesh.h"
#include "playfield/LeftBehind.h"

namespace deepdrill {

void HealObject::Initialize(int val, platform::Ref<platform::GameObject> tf_character) {
  myValue = val;
  IsProcessedHeal = false;
  if (platform::TextMesh* label = Text_Value.Get()) label->SetText(std::to_string(val));
  Tf_Character = std::move(tf_character);
  // A reused pickup may still have its earlier repeat running.
  CancelInvoke("AutoSetOff");
  InvokeRepeating("AutoSetOff", 0.0, 1.0, [this] { AutoSetOff(); });
}

void HealObject::Heal(std::function<void(int)> callback) {
  // The drill's overlap test can find the same pickup on several frames or colliders.
  if (IsProcessedHeal) return;
  // Set before the callback runs, so a nested call to Heal pays nothing.
  IsProcessedHeal = true;
  if (callback) callback(myValue);
  GetGameObject().SetActive(false);
}

void HealObject::AutoSetOff() {
  SetOffIfLeftBehind(GetGameObject(), Tf_Character.Get());
}

}  // namespace deepdrill
