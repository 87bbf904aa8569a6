/*
 * Turns a press and its release into one click and tints a graphic while the press lasts.
 * PointerDown arms the button; PointerUp disarms it, then clicks if the release still qualifies.
 * Release, cancel and disable all go through CancelPress, so each of them also undoes the tint.
 */
#include "platform/Button.h"

#include "platform/CanvasGroup.h"
#include "platform/GameObject.h"
#include "platform/Graphic.h"
#include "platform/Transform.h"

namespace deepdrill::platform {

void Button::AddListener(std::function<void()> fn) {
  if (fn) listeners_.push_back(std::move(fn));
}

bool Button::IsInteractable() const {
  if (!interactable) return false;
  for (const Transform* t = &GetTransform(); t != nullptr; t = t->Parent()) {
    for (const auto& component : t->GetGameObject().Components()) {
      const auto* group = ComponentCast<const CanvasGroup>(component.get());
      if (group != nullptr && group->IsAlive() && group->Enabled() && !group->interactable) return false;
    }
  }
  return true;
}

void Button::Click() {
  // Copies: a click often closes the screen the button is on, destroying it mid-call.
  const std::function<void()> first = onClick;
  const std::vector<std::function<void()>> rest = listeners_;
  if (first) first();
  for (const auto& fn : rest) fn();
}

void Button::PointerDown() {
  if (!IsInteractable()) return;
  pressed_ = true;
  ShowPressed(true);
}

void Button::PointerUp(bool over) {
  const bool wasPressed = pressed_;
  CancelPress();
  // Click comes last because a listener may destroy this button; the press is already cleared and
  // no member is touched afterwards.
  if (wasPressed && over && IsActiveAndEnabled() && IsInteractable()) Click();
}

void Button::CancelPress() {
  pressed_ = false;
  ShowPressed(false);
}

void Button::OnDisable() { CancelPress(); }

void Button::ShowPressed(bool pressed) {
  if (!pressed) {
    Graphic* graphic = tinted_.Get();
    if (graphic != nullptr && graphic->color == darkened_) graphic->color = original_;
    tinted_.Reset();
    return;
  }
  // A second press while tinted stops here; otherwise original_ would record the darkened colour
  // and the release would leave the graphic dark.
  if (!transition || tinted_) return;
  Graphic* graphic = targetGraphic.Get();
  if (graphic == nullptr) graphic = GetGameObject().GetComponent<Graphic>();
  if (graphic == nullptr) return;
  original_ = graphic->color;
  // With the default tint, a red of 0.5 becomes 0.39.
  darkened_ = {original_.r * pressedTint.r, original_.g * pressedTint.g, original_.b * pressedTint.b, original_.a};
  graphic->color = darkened_;
  tinted_ = graphic;
}

}  // namespace deepdrill::platform
