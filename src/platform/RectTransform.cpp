/*
 * Works out where a UI rectangle lies from its anchors, pivot and size delta, and moves its
 * Transform to match. Sizes are not stored but computed up the parent chain on each call, while
 * the local position is stored; a parent's resize therefore changes a stretched child's size at
 * once, but its position only through PropagateResize. Screen tests build on the local rectangle
 * taken through the Transform.
 */
#include "platform/RectTransform.h"

#include <algorithm>

#include "platform/Affine2D.h"
#include "platform/Canvas.h"
#include "platform/GameObject.h"
#include "platform/Transform.h"

namespace deepdrill::platform {
namespace {

Vector2 Mul(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }

// The anchor reference of a rectangle with these anchors and pivot inside a parent of
// parentSize and parentPivot, relative to the parent's pivot.
Vector2 ReferenceIn(Vector2 parentSize, Vector2 parentPivot, Vector2 anchorMin, Vector2 anchorMax, Vector2 pivot) {
  // The pivot picks a point between the anchors. With anchors 0 and 1, pivot 0.25, parent pivot
  // 0.5 and a parent 200 wide, the x result is (0.25 - 0.5) * 200 = -50.
  const Vector2 fraction = anchorMin + Mul(anchorMax - anchorMin, pivot);
  return Mul(fraction - parentPivot, parentSize);
}

}  // namespace

RectTransform* RectTransform::ParentRect() const {
  const Transform* parent = GetTransform().Parent();
  return parent != nullptr ? parent->GetGameObject().GetComponent<RectTransform>() : nullptr;
}

Vector2 RectTransform::Size() const {
  if (const Canvas* canvas = GetGameObject().GetComponent<Canvas>(); canvas != nullptr && canvas->IsRoot()) {
    return Canvas::ReferenceSize();
  }
  const RectTransform* parent = ParentRect();
  if (parent == nullptr) return sizeDelta;
  // Coinciding anchors make the first term 0, leaving sizeDelta as the size. With anchors 0 and 1
  // in a parent 400 wide, a sizeDelta of -30 gives 370.
  return Mul(parent->Size(), anchorMax - anchorMin) + sizeDelta;
}

Rect RectTransform::LocalRect() const {
  const Vector2 size = Size();
  return {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
}

std::array<Vector2, 4> RectTransform::ScreenCorners() const {
  const Rect r = LocalRect();
  const Affine2D toScreen = Affine2D::FromTransform(GetTransform());
  return {toScreen.Apply({r.x, r.y}), toScreen.Apply({r.XMax(), r.y}), toScreen.Apply({r.XMax(), r.YMax()}),
          toScreen.Apply({r.x, r.YMax()})};
}

Rect RectTransform::ScreenRect() const {
  const auto corners = ScreenCorners();
  float minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
  for (const Vector2& p : corners) {
    minX = std::min(minX, p.x);
    maxX = std::max(maxX, p.x);
    minY = std::min(minY, p.y);
    maxY = std::max(maxY, p.y);
  }
  return {minX, minY, maxX - minX, maxY - minY};
}

bool RectTransform::ContainsScreenPoint(Vector2 screenPx) const {
  // The side test alone takes every point on the line through a rectangle squashed flat
  // (zero width or height), or the whole screen for one of no size.
  if (!ScreenRect().Contains(screenPx)) return false;
  const auto corners = ScreenCorners();
  // Inside a convex quad: on the same side of all four edges (either winding, since a
  // negative scale mirrors the corners).
  bool anyPositive = false, anyNegative = false;
  for (std::size_t i = 0; i < corners.size(); ++i) {
    const Vector2 a = corners[i];
    const Vector2 b = corners[(i + 1) % corners.size()];
    // The sign tells which side of the edge the point is on; 0 means on its line and sets neither
    // flag, so border points are not refused here.
    const float cross = (b.x - a.x) * (screenPx.y - a.y) - (b.y - a.y) * (screenPx.x - a.x);
    if (cross > 0) anyPositive = true;
    if (cross < 0) anyNegative = true;
  }
  return !(anyPositive && anyNegative);
}

Vector2 RectTransform::AnchorReference() const {
  const RectTransform* parent = ParentRect();
  if (parent == nullptr) return {};
  return ReferenceIn(parent->Size(), parent->pivot, anchorMin, anchorMax, pivot);
}

Vector2 RectTransform::AnchoredPosition() const {
  const Vector3 local = GetTransform().LocalPosition();
  return Vector2{local.x, local.y} - AnchorReference();
}

void RectTransform::SetAnchoredPosition(Vector2 offset) {
  Transform& transform = GetTransform();
  const Vector2 at = AnchorReference() + offset;
  transform.SetLocalPosition({at.x, at.y, transform.LocalPosition().z});
}

void RectTransform::SetAnchorsAndPivot(Vector2 point) {
  anchorMin = point;
  anchorMax = point;
  pivot = point;
}

void RectTransform::Stretch(float left, float bottom, float right, float top) {
  anchorMin = {0, 0};
  anchorMax = {1, 1};
  sizeDelta = {-(left + right), -(bottom + top)};
  // Must follow the anchor changes, since the reference point is computed from them. With insets
  // left 10 and right 30, pivot 0.5 and a centred parent 400 wide, the size is 360 and the offset
  // 5 - 15 = -10, so the edges land at -190 and 170.
  SetAnchoredPosition({left * (1 - pivot.x) - right * pivot.x, bottom * (1 - pivot.y) - top * pivot.y});
}

// Call it after the new size is in effect, passing the earlier one, because Size() is read here as
// the new value.
void RectTransform::PropagateResize(Vector2 oldSize) {
  const Vector2 newSize = Size();
  for (Transform* child : GetTransform().Children()) {
    RectTransform* rect = child->GetGameObject().GetComponent<RectTransform>();
    // A child without a rectangle is passed over together with everything below it.
    if (rect == nullptr) continue;
    const Vector2 oldRef = ReferenceIn(oldSize, pivot, rect->anchorMin, rect->anchorMax, rect->pivot);
    const Vector2 newRef = ReferenceIn(newSize, pivot, rect->anchorMin, rect->anchorMax, rect->pivot);
    const Vector3 local = child->LocalPosition();
    // Adding the difference keeps the child's offset from its reference point. If a parent with
    // pivot 0.5 grows from 200 to 300 wide, a child anchored at 1 moves by 150 - 100 = 50.
    child->SetLocalPosition({local.x + newRef.x - oldRef.x, local.y + newRef.y - oldRef.y, local.z});
    // The child's Size() would already give the new value, so its old size is rebuilt from the
    // parent's old one.
    const Vector2 childOldSize = Mul(oldSize, rect->anchorMax - rect->anchorMin) + rect->sizeDelta;
    rect->PropagateResize(childOldSize);
  }
}

}  // namespace deepdrill::platform
