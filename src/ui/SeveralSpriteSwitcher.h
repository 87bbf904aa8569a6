#pragma once
// SeveralSpriteSwitcher: switches a group of sprites to the same variant at once.

#include <vector>

#include "platform/Component.h"
#include "platform/Ref.h"

namespace deepdrill {

class SpriteSwitcher;

class SeveralSpriteSwitcher : public platform::Component {
 public:
  std::vector<platform::Ref<SpriteSwitcher>> Switchers;

  // SwitchSprite(index) on every switcher, in list order.
  void SwitchSprite(int index);
};

}  // namespace deepdrill
