#pragma once
// BoxCollider: an axis-aligned rectangle, the shape of blocks, wall segments and goal lines.

#include "platform/Collider.h"

namespace deepdrill::platform {

/// A rectangle of `size` around the object's position + `center`, both in local units and
/// scaled by the transform's lossy scale; z is ignored.
class BoxCollider final : public Collider {
 public:
  /// Offset of the rectangle's centre from the object's position, local units.
  Vector3 center{};
  /// Full width and height, local units (a negative scale or size mirrors, never shrinks).
  Vector3 size{1.0f, 1.0f, 1.0f};

  /// Centre in the world x-y plane.
  Vector2 WorldCenter() const;
  /// Half width and half height in world units, never negative.
  Vector2 WorldHalfExtents() const;

  /// See Collider::OverlapsCircle.
  bool OverlapsCircle(Vector2 centre, float radiusWorld) const override;
  /// See Collider::SweepCircle.
  bool SweepCircle(Vector2 origin, Vector2 direction, float radiusWorld,
                   SweepContact& contact) const override;
};

}  // namespace deepdrill::platform
