#pragma once
// Lets an animation call any named operation of another object: the animation raises
// "SendEventComplete", which calls `method` on the components of `script`'s object.

#include <span>
#include <string>

#include "platform/Component.h"
#include "platform/Ref.h"

namespace deepdrill {

class AnimationEventSenderer : public platform::Component {
 public:
  platform::Ref<platform::Component> script;
  std::string method;

  // Calls `method` on every component of script's object that offers it; nothing when
  // script is gone or nobody offers it.
  void SendEventComplete();

  std::span<const platform::NamedOperation> Operations() const override;
};

}  // namespace deepdrill
