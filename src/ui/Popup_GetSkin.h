#pragma once
// Presents a newly obtained skin: the character in that skin, idling now and then, and
// its name.

#include <span>

#include "platform/Component.h"
#include "platform/Ref.h"
#include "platform/SkeletonAnimation.h"
#include "platform/Text.h"

namespace deepdrill {

class Popup_GetSkin : public platform::Component {
 public:
  /// Seconds between two picks of the idle animation.
  static constexpr double kIdleEverySec = 10.0;

  platform::Ref<platform::SkeletonAnimation> character;
  platform::Ref<platform::Text> Text_Description;

  // Dresses the character in skin targetIndex, names it, starts the idle animations and
  // pushes the handler "Done".
  void Initialize(int targetIndex);
  void Done();

  std::span<const platform::NamedOperation> Operations() const override;

 private:
  void PlayIdle();
  bool closed_ = false;
  bool pushedHandler_ = false;  // only a handler this popup pushed is popped on closing
};

}  // namespace deepdrill
