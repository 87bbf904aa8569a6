#pragma once
// The small steps every screen takes: show or hide one of its elements, fill a label,
// play a sound. A
// missing element or sound manager is a silent no-op, as everywhere in the game.

#include <string>
#include <string_view>
#include <utility>

#include "audio/SoundKeys.h"
#include "audio/SoundManager.h"
#include "platform/GameObject.h"
#include "platform/Ref.h"
#include "platform/Text.h"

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

inline void SetLabel(const platform::Ref<platform::Text>& label, std::string text) {
  if (platform::Text* t = label.Get()) t->SetText(std::move(text));
}

inline void PlaySound(std::string_view key) {
  if (SoundManager* sound = SoundManager::Instance()) sound->Play(key);
}
inline void PlayClick() { PlaySound(sfx::kClick); }

}  // namespace deepdrill::ui
