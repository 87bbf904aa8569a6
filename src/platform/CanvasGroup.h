#pragma once
// CanvasGroup: fades a UI subtree as one and can switch its presses off.

#include "platform/Component.h"

namespace deepdrill::platform {

/// Multiplies the alpha of everything below it; nested groups multiply.
class CanvasGroup final : public Component {
 public:
  /// Opacity of the subtree, 0..1.
  float alpha = 1.0f;
  /// Buttons below react to presses.
  bool interactable = true;
  /// Graphics below take part in hit tests (false lets presses through to what is beneath).
  bool blocksRaycasts = true;
};

}  // namespace deepdrill::platform
