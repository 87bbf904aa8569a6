#include "ui/SpriteSwitcher.h"

#include "platform/GameObject.h"
#include "platform/SpriteRenderer.h"

namespace deepdrill {

void SpriteSwitcher::Awake() {
  if (!spriteRenderer) spriteRenderer = GetGameObject().GetComponent<platform::SpriteRenderer>();
}

void SpriteSwitcher::SwitchSprite(int iIndex) {
  // An index the list does not hold is ignored rather than read past its end.
  if (iIndex < 0 || iIndex >= static_cast<int>(SpriteFrames.size())) return;
  Index = iIndex;
  platform::SpriteRenderer* sprite = spriteRenderer.Get();
  if (sprite == nullptr) return;
  const Frame& frame = SpriteFrames[static_cast<std::size_t>(iIndex)];
  sprite->shape = frame.shape;
  sprite->size = frame.size;
}

void SpriteSwitcher::SetColor(platform::Color color) {
  if (platform::SpriteRenderer* sprite = spriteRenderer.Get()) sprite->color = color;
}

}  // namespace deepdrill
