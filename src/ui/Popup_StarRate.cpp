/*
 * Offers the store listing and closes on request; opening the listing leaves the popup and its
 * back-key handler in place until Exit runs.
 */
#include "ui/Popup_StarRate.h"

#include <array>

#include "audio/SoundKeys.h"
#include "audio/SoundManager.h"
#include "platform/Engine.h"
#include "services/Utilities.h"
#include "ui/BackButtonManager.h"
#include "ui/PopupParent.h"

namespace deepdrill {

void Popup_StarRate::OnEnable() {
  // Pushed as the popup shows, in the order the popups are drawn (see Popup_Option).
  if (pushedHandler_) return;
  // With no manager the flag stays false, so a later enable tries again and Exit pops nothing.
  if (BackButtonManager* back = BackButtonManager::Instance()) {
    back->Add(this, "Exit");
    pushedHandler_ = true;
  }
}

void Popup_StarRate::GoPlayStore() { Zembra::Utilities::OpenURL(false, kStoreListingUrl); }

void Popup_StarRate::Exit() {
  // A second Exit before the object is gone would pop a handler that belongs to another screen.
  if (closed_) return;
  closed_ = true;
  if (SoundManager* sound = SoundManager::Instance()) sound->Play(sfx::kClick);
  if (BackButtonManager* back = BackButtonManager::Instance(); back != nullptr && pushedHandler_) back->Remove(1);
  platform::Destroy(&PopupParent::PopupRoot(GetGameObject()));
}

std::span<const platform::NamedOperation> Popup_StarRate::Operations() const {
  // "Exit" here must match the name pushed in OnEnable.
  static const std::array<platform::NamedOperation, 2> kOperations{
      platform::Op<&Popup_StarRate::GoPlayStore>("GoPlayStore"), platform::Op<&Popup_StarRate::Exit>("Exit")};
  return kOperations;
}

}  // namespace deepdrill
