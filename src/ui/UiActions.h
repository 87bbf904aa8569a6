#pragma once
// The small steps every screen takes: show or hide one of its elements, play a sound. A
// missing element or sound manager is a silent no-op, as everywhere in the game.

#include <string_view>

#include "audio/SoundManager.h"
#include "platform/GameObject.h"
#include "platform/Ref.h"

namespace deepdrill::ui {

inline void SetShown(platform::GameObject* go, bool shown) {
  if (go != nullptr) go->SetActive(shown);
}
inline void SetShown(const platform::Ref<platform::GameObject>& go, bool shown) { SetShown(go.Get(), shown); }
/// Shows or hides the object a component sits on.
template <class T>
void SetShown(const platform::Ref<T>& component, bool shown) {
  if (component) component->GetGameObject().SetActive(shown);
}

inline void PlaySound(std::string_view key) {
  if (SoundManager* sound = SoundManager::Instance()) sound->Play(key);
}
inline void PlayClick() { PlaySound("click"); }

}  // namespace deepdrill::ui
