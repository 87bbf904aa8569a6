/*
 * Both answers of the pause panel pass through Close, which lets the first one through and turns a
 * later one away, so the run manager hears a single decision. The back key takes the Resume path,
 * through the name pushed in Initialize.
 */
#include "ui/Popup_Pause.h"

#include <array>

#include "audio/SoundKeys.h"
#include "audio/SoundManager.h"
#include "game/DigGameManager.h"
#include "platform/Engine.h"
#include "ui/BackButtonManager.h"
#include "ui/PopupParent.h"

namespace deepdrill {

void Popup_Pause::Initialize() {
  if (pushedHandler_) return;
  if (BackButtonManager* back = BackButtonManager::Instance()) {
    back->Add(this, "Resume");
    pushedHandler_ = true;
  }
}

void Popup_Pause::Resume() {
  if (!Close()) return;
  if (DigGameManager* manager = DigGameManager::Instance()) manager->GamePause(false);
}

void Popup_Pause::GiveUp() {
  // Once Resume has closed the panel, a late press stops here and cannot end the run that just
  // went on.
  if (!Close()) return;
  if (DigGameManager* manager = DigGameManager::Instance()) manager->GiveUp();
}

bool Popup_Pause::Close() {
  // A tap and the back key can land in the same frame: the panel answers once, or the
  // stack would lose the run's own handler.
  if (closed_) return false;
  closed_ = true;
  if (SoundManager* sound = SoundManager::Instance()) sound->Play(sfx::kClick);
  // Popped before the caller reaches the manager, so a handler pushed from there stays on the
  // stack.
  if (BackButtonManager* back = BackButtonManager::Instance(); back != nullptr && pushedHandler_) back->Remove(1);
  platform::Destroy(&PopupParent::PopupRoot(GetGameObject()));
  return true;
}

std::span<const platform::NamedOperation> Popup_Pause::Operations() const {
  static const std::array<platform::NamedOperation, 2> kOperations{platform::Op<&Popup_Pause::Resume>("Resume"),
                                                                   platform::Op<&Popup_Pause::GiveUp>("GiveUp")};
  return kOperations;
}

}  // namespace deepdrill
