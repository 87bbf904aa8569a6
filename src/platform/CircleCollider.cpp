/*
 * Places a local disc in the world and answers overlap, sweep and bounds queries on it. Centre and
 * radius are worked out from the transform at each query, so only the setters have to report a
 * change of shape.
 */
#include "platform/CircleCollider.h"

#include <algorithm>
#include <cmath>

#include "platform/Transform.h"

namespace deepdrill::platform {

void CircleCollider::SetCenter(Vector3 center) {
  center_ = center;
  ShapeChanged();
}

void CircleCollider::SetRadius(float radius) {
  radius_ = radius;
  ShapeChanged();
}

Vector2 CircleCollider::WorldCenter() const {
  const Transform& transform = GetTransform();
  const Vector3 scale = transform.LossyScale();
  return transform.Position().XY() + Vector2{center_.x * scale.x, center_.y * scale.y};
}

float CircleCollider::WorldRadius() const {
  const Vector3 scale = GetTransform().LossyScale();
  // Radius 0.5 under scale (2, -3) gives 0.5 * 3 = 1.5; fabs keeps mirrored objects from turning
  // it negative.
  return std::fabs(radius_) * std::max(std::fabs(scale.x), std::fabs(scale.y));
}

void CircleCollider::WorldBounds(Vector2& min, Vector2& max) const {
  const Vector2 centre = WorldCenter();
  const float radiusWorld = WorldRadius();
  min = centre - Vector2{radiusWorld, radiusWorld};
  max = centre + Vector2{radiusWorld, radiusWorld};
}

bool CircleCollider::OverlapsCircle(Vector2 centre, float radiusWorld) const {
  const float reach = WorldRadius() + radiusWorld;
  // Compares squares to spare the root; exact touching counts as overlap.
  return (centre - WorldCenter()).SqrMagnitude() <= reach * reach;
}

bool CircleCollider::SweepCircle(Vector2 origin, Vector2 direction, float radiusWorld,
                                 SweepContact& contact) const {
  const Vector2 discCentre = WorldCenter();
  const float discRadius = WorldRadius();
  // Growing the disc by the circle's radius lets the circle be swept as a point.
  const float reach = discRadius + radiusWorld;
  float distance = 0.0f;
  if (!SweepPointToDisc(origin, direction, discCentre, reach, distance)) return false;
  const Vector2 centreAtContact = origin + direction * distance;
  // At contact the centres are exactly `reach` apart, so this is the unit normal.
  const Vector2 normal = reach > 0.0f ? (centreAtContact - discCentre) / reach : -direction;
  contact.distance = distance;
  contact.normal = normal;
  contact.point = discCentre + normal * discRadius;
  return true;
}

}  // namespace deepdrill::platform
