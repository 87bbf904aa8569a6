#pragma once
// CircleCollider: a disc, the shape of round pickups.

#include "platform/Collider.h"

namespace deepdrill::platform {

/// A disc of `radius` around the object's position + `center`, in local units; the offset is
/// scaled per axis, the radius by the larger of |lossy scale x| and |lossy scale y|.
class CircleCollider final : public Collider {
 public:
  /// Offset of the disc's centre from the object's position, local units.
  Vector3 center{};
  /// Radius, local units.
  float radius = 0.5f;

  /// Centre in the world x-y plane.
  Vector2 WorldCenter() const;
  /// Radius in world units, never negative.
  float WorldRadius() const;

  /// See Collider::OverlapsCircle.
  bool OverlapsCircle(Vector2 centre, float radiusWorld) const override;
  /// See Collider::SweepCircle.
  bool SweepCircle(Vector2 origin, Vector2 direction, float radiusWorld,
                   SweepContact& contact) const override;
};

}  // namespace deepdrill::platform
