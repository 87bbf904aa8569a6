#pragma once
// SpriteSwitcher: swaps the look of its object's sprite among a fixed list, so one template
// can show several variants (the wall pieces pick one of three at random).

#include <vector>

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Ref.h"
#include "platform/Shape.h"

namespace deepdrill::platform {
class SpriteRenderer;
}

namespace deepdrill {

class SpriteSwitcher : public platform::Component {
 public:
  // One look of the sprite: its shape and its size in the object's local units.
  struct Frame {
    platform::ShapeStyle shape;
    platform::Vector2 size{1.0f, 1.0f};
  };

  int Index = 0;                     // last index applied
  std::vector<Frame> SpriteFrames;   // authored looks
  platform::Ref<platform::SpriteRenderer> spriteRenderer;  // the object's own, taken on creation

  void Awake() override;

  // Shows look iIndex; an empty list or an index outside it changes nothing.
  void SwitchSprite(int iIndex);
  // Tints the sprite.
  void SetColor(platform::Color color);
};

}  // namespace deepdrill
