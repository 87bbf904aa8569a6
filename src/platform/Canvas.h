#pragma once
// Canvas: the root of a screen-space UI tree. It scales its tree so that the screen is 720
// canvas units wide, centres it on the screen, and is drawn over the world.

#include "platform/Component.h"
#include "platform/Math.h"

namespace deepdrill::platform {

/// A screen-space UI root; needs a RectTransform on the same object (added if missing).
class Canvas final : public Component {
 public:
  /// Width of every canvas in canvas units.
  static constexpr float kReferenceWidth = 720.0f;

  /// Canvases draw in this order (higher later, on top); equal ones in creation order.
  int sortingOrder = 0;

  /// (720, 720 × screen height / width).
  static Vector2 ReferenceSize();
  /// Screen pixels per canvas unit (screen width / 720).
  static float ScaleFactor();

  /// True unless another canvas lies above it; one that does is one more rectangle of that
  /// canvas's tree (sized by its anchors, drawn and placed with the tree).
  bool IsRoot() const;

  /// Puts the root at the screen centre with the scale factor and keeps anchored children
  /// in place when the screen size changed since the last call. The engine's render pass
  /// and the UI input call it; Awake does too.
  void Refresh();

  void Awake() override;
  void LateUpdate() override;
  /// Refreshes at once, so what lays itself out on the new screen measures the new canvas.
  void OnScreenResize() override;

 private:
  Vector2 lastSize_{};
};

}  // namespace deepdrill::platform
