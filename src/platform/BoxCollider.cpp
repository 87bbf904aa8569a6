#include "platform/BoxCollider.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "platform/Transform.h"

namespace deepdrill::platform {

namespace {

// The squared distance from a point (relative to the box centre) to a box of half extents.
float SqrDistanceToBox(Vector2 relative, Vector2 halfExtents) {
  const float dx = std::max(std::fabs(relative.x) - halfExtents.x, 0.0f);
  const float dy = std::max(std::fabs(relative.y) - halfExtents.y, 0.0f);
  return dx * dx + dy * dy;
}

float SignOf(float value) { return value < 0.0f ? -1.0f : 1.0f; }

}  // namespace

void BoxCollider::SetCenter(Vector3 center) {
  center_ = center;
  ShapeChanged();
}

void BoxCollider::SetSize(Vector3 size) {
  size_ = size;
  ShapeChanged();
}

Vector2 BoxCollider::WorldCenter() const {
  const Transform& transform = GetTransform();
  const Vector3 scale = transform.LossyScale();
  return transform.Position().XY() + Vector2{center_.x * scale.x, center_.y * scale.y};
}

Vector2 BoxCollider::WorldHalfExtents() const {
  const Vector3 scale = GetTransform().LossyScale();
  return {std::fabs(size_.x * scale.x) * 0.5f, std::fabs(size_.y * scale.y) * 0.5f};
}

void BoxCollider::WorldBounds(Vector2& min, Vector2& max) const {
  const Vector2 centre = WorldCenter();
  const Vector2 half = WorldHalfExtents();
  min = centre - half;
  max = centre + half;
}

bool BoxCollider::OverlapsCircle(Vector2 centre, float radiusWorld) const {
  return SqrDistanceToBox(centre - WorldCenter(), WorldHalfExtents()) <= radiusWorld * radiusWorld;
}

bool BoxCollider::SweepCircle(Vector2 origin, Vector2 direction, float radiusWorld,
                              SweepContact& contact) const {
  const Vector2 boxCentre = WorldCenter();
  const Vector2 half = WorldHalfExtents();
  const Vector2 start = origin - boxCentre;
  if (SqrDistanceToBox(start, half) <= radiusWorld * radiusWorld) return false;

  // The centre's path against the box grown by the radius (the rounded box without its
  // rounding): slabs give the entry; a corner entry is refined against the corner's disc.
  const float grown[2] = {half.x + radiusWorld, half.y + radiusWorld};
  const float from[2] = {start.x, start.y};
  const float along[2] = {direction.x, direction.y};
  float enter = 0.0f;
  float exit = std::numeric_limits<float>::infinity();
  int enterAxis = -1;
  for (int axis = 0; axis < 2; ++axis) {
    if (std::fabs(along[axis]) < 1e-12f) {
      if (std::fabs(from[axis]) > grown[axis]) return false;
      continue;
    }
    float tNear = (-grown[axis] - from[axis]) / along[axis];
    float tFar = (grown[axis] - from[axis]) / along[axis];
    if (tNear > tFar) std::swap(tNear, tFar);
    if (tNear > enter) {
      enter = tNear;
      enterAxis = axis;
    }
    exit = std::min(exit, tFar);
    if (enter > exit) return false;
  }

  const Vector2 entry = start + direction * enter;
  if (std::fabs(entry.x) > half.x && std::fabs(entry.y) > half.y) {
    // Past both faces: only the rounded corner of that quadrant can be touched, and a path
    // that misses its disc misses the whole shape.
    const Vector2 corner{SignOf(entry.x) * half.x, SignOf(entry.y) * half.y};
    float distance = 0.0f;
    if (!SweepPointToDisc(start, direction, corner, radiusWorld, distance)) return false;
    const Vector2 centreAtContact = start + direction * distance;
    contact.distance = distance;
    contact.point = boxCentre + corner;
    const Vector2 outward = centreAtContact - corner;
    const float length = outward.Magnitude();
    contact.normal = length > 0.0f ? outward / length : -direction;
    return true;
  }

  contact.distance = enter;
  contact.point = boxCentre + Vector2{std::clamp(entry.x, -half.x, half.x),
                                      std::clamp(entry.y, -half.y, half.y)};
  contact.normal = enterAxis == 0 ? Vector2{SignOf(entry.x), 0.0f} : Vector2{0.0f, SignOf(entry.y)};
  return true;
}

}  // namespace deepdrill::platform
