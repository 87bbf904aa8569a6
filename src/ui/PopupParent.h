#pragma once
// Gives a popup a short scale punch when it opens.

#include <span>

#include "platform/Component.h"
#include "platform/Coroutine.h"
#include "platform/GameObject.h"

namespace deepdrill {

class PopupParent : public platform::Component {
 public:
  // Runs the open animation when isAnimation is true.
  void OpenPopup(bool isAnimation);
  void OpenPopupAnimation();
  void Die();

  // The whole popup an object belongs to: its ancestor right under the UI manager's popup
  // parent, or the object itself when it is not under it. Closing a popup destroys this.
  static platform::GameObject& PopupRoot(platform::GameObject& popupObject);

  std::span<const platform::NamedOperation> Operations() const override;

 protected:
  // What a derived popup does when told to die; nothing here.
  virtual void DieListener() {}

 private:
  platform::Coroutine OpenAnimation();
};

}  // namespace deepdrill
