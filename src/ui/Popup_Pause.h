#pragma once
// The panel of a paused run: go on from where it stopped, or give up as on the result
// screen. It holds the back key (which goes on) while it is open and destroys its own
// object when it closes.

#include <span>

#include "platform/Component.h"

namespace deepdrill {

class Popup_Pause : public platform::Component {
 public:
  // Pushes the handler "Resume".
  void Initialize();
  // Lets the run go on from the next frame.
  void Resume();
  // Ends the run.
  void GiveUp();

  std::span<const platform::NamedOperation> Operations() const override;

 private:
  // Pops the handler and destroys the popup; false when it had closed already.
  bool Close();

  bool closed_ = false;
  bool pushedHandler_ = false;  // only a handler this popup pushed is popped on closing
};

}  // namespace deepdrill
