#include "ui/Popup_Message.h"

#include <array>
#include <utility>

#include "audio/SoundKeys.h"
#include "audio/SoundManager.h"
#include "platform/Engine.h"
#include "ui/BackButtonManager.h"
#include "ui/PopupParent.h"

namespace deepdrill {

void Popup_Message::Initialize(std::string title, std::string description, std::string ok, std::string cancel,
                               std::function<void(bool)> callback, bool doBackBtnSequence) {
  if (Text_Title) Text_Title->SetText(std::move(title));
  if (Text_Description) Text_Description->SetText(std::move(description));
  if (Text_OkBtn) Text_OkBtn->SetText(std::move(ok));
  if (Go_CancelBtn) Go_CancelBtn->SetActive(!cancel.empty());
  if (Text_CancelBtn) Text_CancelBtn->SetText(std::move(cancel));
  Callback = std::move(callback);
  DoBackBtnSequence = doBackBtnSequence;
  if (doBackBtnSequence && !pushedHandler_) {
    if (BackButtonManager* back = BackButtonManager::Instance()) {
      back->Add(this, "Cancel");
      pushedHandler_ = true;
    }
  }
}

void Popup_Message::Ok() { Close(true); }

void Popup_Message::Cancel() { Close(false); }

void Popup_Message::Close(bool answer) {
  // The back key and a button can land in the same frame, before the object goes: the
  // popup answers once, or the stack would lose someone else's handler.
  if (closed_) return;
  closed_ = true;
  if (SoundManager* sound = SoundManager::Instance()) sound->Play(sfx::kClick);
  if (DoBackBtnSequence && pushedHandler_) {
    if (BackButtonManager* back = BackButtonManager::Instance()) back->Remove(1);
  }
  // Moved out first: the callback may start something that outlives this popup.
  std::function<void(bool)> callback = std::move(Callback);
  Callback = nullptr;
  if (callback) callback(answer);
  platform::Destroy(&PopupParent::PopupRoot(GetGameObject()));
}

std::span<const platform::NamedOperation> Popup_Message::Operations() const {
  static const std::array<platform::NamedOperation, 2> kOperations{platform::Op<&Popup_Message::Ok>("Ok"),
                                                                   platform::Op<&Popup_Message::Cancel>("Cancel")};
  return kOperations;
}

}  // namespace deepdrill
