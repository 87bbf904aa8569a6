/*
 * Answers circle sweeps and overlap tests by walking the list of colliders registered with a
 * world. A query first refuses unusable input, then passes over colliders that fail the layer or
 * activity test, and leaves the geometry to the collider itself; accepted contacts become hits.
 * The static calls at the end forward to the world of the current Engine. Registration order
 * carries through to the results, so a change to how colliders are added or removed also changes
 * which of two equal hits comes first.
 */
#include "platform/Physics.h"

#include <algorithm>
#include <cmath>

#include "platform/Collider.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/LayerMask.h"

namespace deepdrill::platform {

namespace {

bool IsFinite(Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// A collider counts while it lives and is enabled on an active object, and its layer is in
// the mask. Registration already implies most of this, but a Destroy marks at once and
// unregisters only at the frame's end.
bool Counts(const Collider& collider, int layerMask) {
  return LayerMask::Contains(layerMask, collider.Layer()) && collider.IsActiveAndEnabled();
}

// The sweep in the plane: unit direction and a radius of at least 0. False when the input
// cannot describe a sweep.
bool PlanarSweep(Vector3 origin, float radius, Vector3 direction, Vector2& unitDirection,
                 float& radiusWorld) {
  // The z parts are checked as well, although the sweep ignores them, so a NaN z alone is enough
  // to refuse it.
  if (!IsFinite(origin) || !IsFinite(direction) || !std::isfinite(radius)) return false;
  const Vector2 planar = direction.XY();
  const float length = planar.Magnitude();
  // A near-zero length would make the division below meaningless. Direction (0, 0, 5) has planar
  // length 0 and gives no sweep; (3, 4, 9) has length 5 and becomes (0.6, 0.8).
  if (!(length > 1e-6f)) return false;
  unitDirection = planar / length;
  // A negative radius sweeps as a point instead of failing.
  radiusWorld = std::max(radius, 0.0f);
  return true;
}

RaycastHit MakeHit(Collider& collider, const SweepContact& contact, float z) {
  RaycastHit hit;
  hit.collider = &collider;
  hit.point = Vector3{contact.point.x, contact.point.y, z};
  hit.normal = Vector3{contact.normal.x, contact.normal.y, 0.0f};
  hit.distance = contact.distance;
  return hit;
}

}  // namespace

// [SECTION] RaycastHit

GameObject* RaycastHit::GetGameObject() const {
  return collider != nullptr ? &collider->GetGameObject() : nullptr;
}

Transform* RaycastHit::GetTransform() const {
  return collider != nullptr ? &collider->GetTransform() : nullptr;
}

// [SECTION] PhysicsWorld

PhysicsWorld::PhysicsWorld() = default;

PhysicsWorld::~PhysicsWorld() {
  // Clears the back pointers so that no collider still listed is left pointing at a world that is
  // gone.
  for (Collider* collider : colliders_) collider->world_ = nullptr;
}

// Duplicates are not checked for: a collider added twice would be tested twice and could appear
// twice in a result list.
void PhysicsWorld::Add(Collider& collider) { colliders_.push_back(&collider); }

void PhysicsWorld::Remove(Collider& collider) {
  // Erase, not swap-and-pop: the order breaks ties between equally near hits.
  const auto found = std::find(colliders_.begin(), colliders_.end(), &collider);
  // Removing a collider that is not listed does nothing.
  if (found != colliders_.end()) colliders_.erase(found);
}

bool PhysicsWorld::SphereCast(Vector3 origin, float radius, Vector3 direction, RaycastHit& hit,
                              float maxDistance, int layerMask) const {
  Vector2 unitDirection;
  float radiusWorld = 0.0f;
  if (!PlanarSweep(origin, radius, direction, unitDirection, radiusWorld)) return false;
  Collider* nearest = nullptr;
  SweepContact nearestContact;
  // Scratch space reused for each collider, which is why the best contact so far is copied out
  // below.
  SweepContact contact;
  for (Collider* collider : colliders_) {
    if (!Counts(*collider, layerMask)) continue;
    if (!collider->SweepCircle(origin.XY(), unitDirection, radiusWorld, contact)) continue;
    // NaN maxDistance fails this test too, so it finds nothing.
    if (!(contact.distance <= maxDistance)) continue;
    // The strict comparison lets the earlier collider keep a tie: contacts at 3, 2 and 2 select
    // the second one.
    if (nearest == nullptr || contact.distance < nearestContact.distance) {
      nearest = collider;
      nearestContact = contact;
    }
  }
  if (nearest == nullptr) return false;
  hit = MakeHit(*nearest, nearestContact, origin.z);
  return true;
}

std::vector<RaycastHit> PhysicsWorld::SphereCastAll(Vector3 origin, float radius,
                                                    Vector3 direction, float maxDistance,
                                                    int layerMask) const {
  std::vector<RaycastHit> hits;
  Vector2 unitDirection;
  float radiusWorld = 0.0f;
  if (!PlanarSweep(origin, radius, direction, unitDirection, radiusWorld)) return hits;
  SweepContact contact;
  for (Collider* collider : colliders_) {
    if (!Counts(*collider, layerMask)) continue;
    if (!collider->SweepCircle(origin.XY(), unitDirection, radiusWorld, contact)) continue;
    if (!(contact.distance <= maxDistance)) continue;
    hits.push_back(MakeHit(*collider, contact, origin.z));
  }
  // Stability carries registration order into ties: A, B and C at distances 4, 1 and 4 come out as
  // B, A, C.
  std::stable_sort(hits.begin(), hits.end(),
                   [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
  return hits;
}

std::vector<Collider*> PhysicsWorld::OverlapSphere(Vector3 centre, float radius,
                                                   int layerMask) const {
  std::vector<Collider*> found;
  if (!IsFinite(centre) || !std::isfinite(radius)) return found;
  // A radius of 0 or less tests the centre point alone.
  const float radiusWorld = std::max(radius, 0.0f);
  for (Collider* collider : colliders_) {
    if (!Counts(*collider, layerMask)) continue;
    if (collider->OverlapsCircle(centre.XY(), radiusWorld)) found.push_back(collider);
  }
  return found;
}

// [SECTION] Physics

bool Physics::SphereCast(Vector3 origin, float radius, Vector3 direction, RaycastHit& hit,
                         float maxDistance, int layerMask) {
  return Engine::Current().Physics().SphereCast(origin, radius, direction, hit, maxDistance,
                                                layerMask);
}

std::vector<RaycastHit> Physics::SphereCastAll(Vector3 origin, float radius, Vector3 direction,
                                               float maxDistance, int layerMask) {
  return Engine::Current().Physics().SphereCastAll(origin, radius, direction, maxDistance,
                                                   layerMask);
}

std::vector<Collider*> Physics::OverlapSphere(Vector3 centre, float radius, int layerMask) {
  return Engine::Current().Physics().OverlapSphere(centre, radius, layerMask);
}

}  // namespace deepdrill::platform
