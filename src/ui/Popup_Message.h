#pragma once
// The generic message popup: title, message, ok and cancel. It answers once, through its
// callback, and destroys its own object.

#include <functional>
#include <span>
#include <string>

#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Ref.h"
#include "platform/Text.h"

namespace deepdrill {

class Popup_Message : public platform::Component {
 public:
  platform::Ref<platform::Text> Text_Title;
  platform::Ref<platform::Text> Text_Description;
  platform::Ref<platform::Text> Text_OkBtn;
  platform::Ref<platform::Text> Text_CancelBtn;  // some templates have no cancel label
  platform::Ref<platform::GameObject> Go_CancelBtn;  // the cancel control, may be none
  std::function<void(bool)> Callback;             // may be empty
  bool DoBackBtnSequence = false;                 // the popup holds a back-key handler

  // Fills the labels, keeps the callback and, when asked, pushes the handler "Cancel". An
  // empty cancel text hides the cancel control: a button nobody can see takes no taps.
  void Initialize(std::string title, std::string description, std::string ok, std::string cancel,
                  std::function<void(bool)> callback, bool doBackBtnSequence);
  // Closes with true (Ok) or false (Cancel): pops the handler first, so the callback may
  // push handlers of its own or clear the stack.
  void Ok();
  void Cancel();

  std::span<const platform::NamedOperation> Operations() const override;

 private:
  void Close(bool answer);
  bool closed_ = false;
  bool pushedHandler_ = false;  // only a handler this popup pushed is popped on closing
};

}  // namespace deepdrill
