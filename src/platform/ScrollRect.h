#pragma once
// ScrollRect: a vertical scroll view. Its own rectangle is the viewport (give the object a
// RectMask to clip the content to it); dragging moves the content, which coasts on after
// a flick and springs back when pulled past either end.

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Ref.h"

namespace deepdrill::platform {

class RectTransform;

/// A vertical scroll view over content, a UI rectangle below this object. Runs on real
/// time, so it scrolls while the game is paused. Assumes no rotation.
class ScrollRect : public Component {
 public:
  /// The rectangle that scrolls (usually a child of this object).
  Ref<RectTransform> content;
  /// Coasts after a release; false stops at once.
  bool inertia = true;
  /// Share of the coasting speed left after one second (0..1).
  float decelerationRate = 0.135f;
  /// Smoothing time in seconds of the spring that pulls content back inside the view.
  float elasticitySec = 0.1f;

  /// 1 with the content's top at the view's top, 0 with its bottom at the view's bottom
  /// (1 when the content fits the view).
  float VerticalNormalizedPosition() const;
  /// Jumps the content to a position (clamped to 0..1) and stops its movement. Content
  /// that fits the view stays with its top at the view's top.
  void SetVerticalNormalizedPosition(float value);
  /// Drops the coasting speed (a spring-back past an end still completes).
  void StopMovement();
  /// Moves the content deltaPx screen pixels up (showing more of what lies below), no
  /// further than its ends; stops the coasting.
  void ScrollByPx(float deltaPx);
  /// Scrolls the least that shows screenRect (a part of the content, screen pixels) whole
  /// in the view, or its top when it is taller than the view.
  void ScrollToShow(const Rect& screenRect);
  /// Current vertical speed of the content in screen pixels per second (positive up).
  float VelocityPxPerSec() const { return velocityPxPerSec_; }
  /// True between OnBeginDrag and OnEndDrag.
  bool IsDragging() const { return dragging_; }

  /// A drag begins for a press made at pressPx (screen pixels); the EventSystem calls it
  /// once the pointer has moved past its threshold.
  void OnBeginDrag(Vector2 pressPx);
  /// The pointer is at pointerPx: the content follows it, stretching weakly past the ends.
  void OnDrag(Vector2 pointerPx);
  /// The pointer was released (or the drag taken away): coasting and spring-back take over.
  void OnEndDrag();

  /// How far content shows when pulled overStretch beyond an end of a view viewSize long:
  /// the same sign, always less than the pull and than viewSize.
  static float RubberDelta(float overStretch, float viewSize);

  /// Coasts, springs back past the ends and measures the drag's speed (real time).
  void LateUpdate() override;
  /// Ends a drag and stops the movement.
  void OnDisable() override;

 private:
  // How far the content, moved by shiftPx, would have to move up to lie within the view.
  float OverflowPx(float shiftPx) const;
  void MoveContentPx(float deltaPx);
  float PxPerUnit() const;
  float ContentBottomPx() const;
  float ViewHeightPx() const;

  bool dragging_ = false;
  Vector2 pointerStartPx_;
  float contentStartY_ = 0.0f;
  float velocityPxPerSec_ = 0.0f;
  float previousBottomPx_ = 0.0f;
  bool havePrevious_ = false;
};

}  // namespace deepdrill::platform
