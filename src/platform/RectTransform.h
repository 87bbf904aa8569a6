#pragma once
// RectTransform: the rectangle of a UI object. The object's Transform keeps its place (the
// local position is where its pivot sits relative to the parent's pivot, in canvas units);
// this component adds the size, the pivot and the anchors that tie it to its parent.

#include <array>

#include "platform/Component.h"
#include "platform/Math.h"

namespace deepdrill::platform {

/// Size, pivot and anchors of a UI object. On a root Canvas's own object the size is the
/// canvas's (720 units wide, the height from the screen's aspect).
class RectTransform final : public Component {
 public:
  /// The size when both anchors coincide; added to the stretched share otherwise.
  Vector2 sizeDelta{100.0f, 100.0f};
  /// Point of the rectangle the local position refers to, 0..1 of its size.
  Vector2 pivot{0.5f, 0.5f};
  /// Corners of the parent's rectangle (0..1) the rectangle is tied to; apart on an axis,
  /// the rectangle stretches with the parent on that axis.
  Vector2 anchorMin{0.5f, 0.5f};
  Vector2 anchorMax{0.5f, 0.5f};

  /// Width and height in canvas units (stretched against the parent's size).
  Vector2 Size() const;
  /// The rectangle in its own local units: (−pivot × size, size).
  Rect LocalRect() const;
  /// The four corners in screen pixels: bottom left, bottom right, top right, top left.
  std::array<Vector2, 4> ScreenCorners() const;
  /// The axis-aligned bounds of the corners in screen pixels.
  Rect ScreenRect() const;
  /// True when a screen pixel lies inside the (possibly turned) rectangle.
  bool ContainsScreenPoint(Vector2 screenPx) const;

  /// The pivot's offset from its anchor reference point (canvas units).
  Vector2 AnchoredPosition() const;
  /// Moves the object so that its pivot lies at offset from its anchor reference point.
  void SetAnchoredPosition(Vector2 offset);
  /// Sets both anchors and the pivot to the same point (0..1), keeping the local position.
  void SetAnchorsAndPivot(Vector2 point);
  /// Ties the rectangle to the whole parent, with insets in canvas units (left, bottom,
  /// right, top), and places it there.
  void Stretch(float left = 0.0f, float bottom = 0.0f, float right = 0.0f, float top = 0.0f);

  /// Keeps anchored children in place after this rectangle's size changed: each child's
  /// local position moves with its anchor reference point. The canvas calls it on resize.
  void PropagateResize(Vector2 oldSize);

  /// The parent's rectangle, or nullptr at the top of a UI tree.
  RectTransform* ParentRect() const;
  /// The point of the parent's rectangle the anchors refer to, relative to the parent's
  /// pivot (canvas units); the origin without a parent rectangle.
  Vector2 AnchorReference() const;
};

}  // namespace deepdrill::platform
