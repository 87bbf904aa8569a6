#pragma once
// The rule that takes pooled blocks, heals and walls out of play once the drill has dug
// past them: the shaft only ever scrolls down, so what lies far enough above is gone.

#include "platform/GameObject.h"

namespace deepdrill {

/// A block, heal or wall further than this above the drill is out of sight for good.
inline constexpr float kLeaveBehindWorld = 10.0f;

/// Switches object off when it lies more than kLeaveBehindWorld above drill; none (no drill
/// yet, or one gone) leaves it as it is.
inline void SetOffIfLeftBehind(platform::GameObject& object, const platform::GameObject* drill) {
  if (drill == nullptr) return;
  const float aboveWorld = object.GetTransform().Position().y - drill->GetTransform().Position().y;
  if (aboveWorld > kLeaveBehindWorld) object.SetActive(false);
}

}  // namespace deepdrill
