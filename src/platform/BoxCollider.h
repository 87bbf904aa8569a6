#pragma once
// BoxCollider: an axis-aligned rectangle, the shape of blocks, wall segments and goal lines.

#include "platform/Collider.h"

namespace deepdrill::platform {

/// A rectangle of `size` around the object's position + `center`, both in local units and
/// scaled by the transform's lossy scale; z is ignored.
class BoxCollider final : public Collider {
 public:
  /// Offset of the rectangle's centre from the object's position, local units.
  Vector3 Center() const { return center_; }
  void SetCenter(Vector3 center);
  /// Full width and height, local units (a negative scale or size mirrors, never shrinks).
  Vector3 Size() const { return size_; }
  void SetSize(Vector3 size);

  /// Centre in the world x-y plane.
  Vector2 WorldCenter() const;
  /// Half width and half height in world units, never negative.
  Vector2 WorldHalfExtents() const;

  /// See Collider::OverlapsCircle.
  bool OverlapsCircle(Vector2 centre, float radiusWorld) const override;
  /// See Collider::SweepCircle.
  bool SweepCircle(Vector2 origin, Vector2 direction, float radiusWorld,
                   SweepContact& contact) const override;
  /// See Collider::WorldBounds.
  void WorldBounds(Vector2& min, Vector2& max) const override;

 private:
  Vector3 center_{};
  Vector3 size_{1.0f, 1.0f, 1.0f};
};

}  // namespace deepdrill::platform
