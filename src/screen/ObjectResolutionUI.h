#pragma once
// Places a UI element at an anchor of its canvas, clear of the safe area's edges and of the
// ad banner, whatever the screen's shape.

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Ref.h"

namespace deepdrill::platform {
class RectTransform;
}

namespace deepdrill {

/// The canvas point an element is placed from.
enum class StandardCoord : int {
  TopLeft = 0,
  TopCenter = 1,
  TopRight = 2,
  MiddleLeft = 3,
  MiddleRight = 4,
  MiddleCenter = 5,
  BottomLeft = 6,
  BottomRight = 7,
  BottomCenter = 8,
};

class ObjectResolutionUI : public platform::Component {
 public:
  /// Place the element when it starts.
  bool IsAutoResolute = true;
  /// Use the whole canvas height instead of the safe area's share.
  bool IsNotCheckSafeArea = false;
  /// Take the offset through the resolution ratios.
  bool IsCalculatedToPercent = false;
  /// Do not lift bottom-anchored elements by the banner height.
  bool IsIgonreBannerHeight = false;
  /// The canvas whose size the anchors refer to.
  platform::Ref<platform::RectTransform> canvas;
  StandardCoord standard_coord = StandardCoord::TopLeft;
  /// The element's size; half of it keeps the element inside the edge.
  platform::Vector2 objectLengthVector{};
  /// Offset from the anchor in canvas units; the position itself on the centred axes.
  platform::Vector2 CorrectionVector{};

  void Start() override;

  /// Places the element with every coordinate multiplied by scaleVal. On a pad-shaped
  /// screen CorrectionVector is first scaled by sizeRateX and kept so, so each call on a
  /// pad scales it again. Without a ResolutionManager or a canvas nothing moves.
  void Resolute(float scaleVal);
  /// Places the element again; what screens call after changing it.
  void DoResolutue(float scaleVal) { Resolute(scaleVal); }
  /// The screen's shape changed: placed again as on a start on the new screen, with the
  /// factor of its last placement (unless a container places it, see LeaveResizeToContainer).
  void OnScreenResize() override;
  /// Places the element as its start would on the screen now, with scaleVal: the correction
  /// goes back to what it was before the first placement. Nothing before that.
  void PlaceAgain(float scaleVal);
  /// A container that places this element again after a resize itself (PadScaler) takes
  /// that over from the element.
  void LeaveResizeToContainer() { containerPlaces_ = true; }
  /// True once placed: a resize places it again.
  bool Placed() const { return placed_; }

 private:
  bool placed_ = false;
  bool containerPlaces_ = false;
  float lastScaleVal_ = 1.0f;
  platform::Vector2 firstCorrection_{};
};

}  // namespace deepdrill
