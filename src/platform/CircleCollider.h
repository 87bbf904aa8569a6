#pragma once
// CircleCollider: a disc, the shape of round pickups.

#include "platform/Collider.h"

namespace deepdrill::platform {

/// A disc of `radius` around the object's position + `center`, in local units; the offset is
/// scaled per axis, the radius by the larger of |lossy scale x| and |lossy scale y|.
class CircleCollider final : public Collider {
 public:
  /// Offset of the disc's centre from the object's position, local units.
  Vector3 Center() const { return center_; }
  void SetCenter(Vector3 center);
  /// Radius, local units.
  float Radius() const { return radius_; }
  void SetRadius(float radius);

  /// Centre in the world x-y plane.
  Vector2 WorldCenter() const;
  /// Radius in world units, never negative.
  float WorldRadius() const;

  /// See Collider::OverlapsCircle.
  bool OverlapsCircle(Vector2 centre, float radiusWorld) const override;
  /// See Collider::SweepCircle.
  bool SweepCircle(Vector2 origin, Vector2 direction, float radiusWorld,
                   SweepContact& contact) const override;
  /// See Collider::WorldBounds.
  void WorldBounds(Vector2& min, Vector2& max) const override;

 private:
  Vector3 center_{};
  float radius_ = 0.5f;
};

}  // namespace deepdrill::platform
