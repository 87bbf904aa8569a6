#pragma once
// LineObject: a short wall segment beside a block, showing a long or a short piece going up
// or down from the block's corner. Pooled like the blocks.


#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Ref.h"

namespace deepdrill {

class SpriteSwitcher;

class LineObject : public platform::Component {
 public:
  platform::Ref<platform::GameObject> line;        // the long piece
  platform::Ref<platform::GameObject> line_short;  // the short piece
  platform::Ref<SpriteSwitcher> switcher_long;
  platform::Ref<SpriteSwitcher> switcher_short;
  platform::Ref<platform::GameObject> Tf_Character;

  // upper: the piece rises from the block's upper corner, else it hangs from the lower one.
  void Initialize(bool upper, platform::Ref<platform::GameObject> tf_character);

 private:
  void AutoSetOff();
};

}  // namespace deepdrill
