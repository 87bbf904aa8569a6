#include "ui/PopupParent.h"

#include <array>

#include "platform/Ease.h"
#include "platform/Tween.h"
#include "platform/Tweens.h"
#include "ui/UIManager.h"

namespace deepdrill {

namespace {

constexpr platform::Vector3 kOpenPunch{0.1f, 0.1f, 0.1f};
constexpr float kOpenPunchSec = 0.2f;
constexpr int kOpenPunchVibrato = 2;
constexpr float kOpenPunchElasticity = 1.0f;

}  // namespace

void PopupParent::OpenPopup(bool isAnimation) {
  if (isAnimation) OpenPopupAnimation();
}

void PopupParent::OpenPopupAnimation() { StartCoroutine(OpenAnimation()); }

void PopupParent::Die() { DieListener(); }

platform::Coroutine PopupParent::OpenAnimation() {
  // Punched after the frame is laid out, so the wobble starts from the popup's final size.
  co_await platform::EndOfFrame();
  platform::Tweens::PunchScale(GetTransform(), kOpenPunch, kOpenPunchSec, kOpenPunchVibrato, kOpenPunchElasticity)
      .SetEase(platform::Ease::OutBack);
}

platform::GameObject& PopupParent::PopupRoot(platform::GameObject& popupObject) {
  const UIManager* ui = UIManager::Instance();
  const platform::GameObject* parent = ui != nullptr ? ui->Tf_PopupParent.Get() : nullptr;
  if (parent == nullptr) return popupObject;
  // A template may carry the popup's script below its root; the root must go with it.
  for (platform::Transform* t = &popupObject.GetTransform(); t->Parent() != nullptr; t = t->Parent()) {
    if (&t->Parent()->GetGameObject() == parent) return t->GetGameObject();
  }
  return popupObject;
}

std::span<const platform::NamedOperation> PopupParent::Operations() const {
  static const std::array<platform::NamedOperation, 2> kOperations{
      platform::Op<&PopupParent::OpenPopupAnimation>("OpenPopupAnimation"), platform::Op<&PopupParent::Die>("Die")};
  return kOperations;
}

}  // namespace deepdrill
