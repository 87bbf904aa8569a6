/*
 * Keeps a collider's membership of the physics world in step with its callbacks. world_ doubles as
 * the registered flag, so OnDisable, OnDestroy and the destructor can follow one another and only
 * the first leaves the world.
 */
#include "platform/Collider.h"

#include <cmath>

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Physics.h"

namespace deepdrill::platform {

Collider::~Collider() { Unregister(false); }

int Collider::Layer() const { return GetGameObject().Layer(); }

void Collider::OnEnable() { Register(); }

void Collider::OnDisable() { Unregister(); }

void Collider::OnDestroy() { Unregister(); }

void Collider::Register() {
  // A second call must not add the collider or raise the transform's count twice.
  if (world_ != nullptr) return;
  Engine* engine = Engine::CurrentOrNull();
  if (engine == nullptr) return;
  world_ = &engine->Physics();
  world_->Add(*this);
  GetTransform().CountColliders(1);
}

void Collider::Unregister(bool transformsStand) {
  if (world_ == nullptr) return;
  world_->Remove(*this);
  world_ = nullptr;
  if (transformsStand) GetTransform().CountColliders(-1);
}

void Collider::ShapeChanged() {
  if (world_ != nullptr) world_->MarkGeometryChanged();
}

bool Collider::SweepPointToDisc(Vector2 origin, Vector2 direction, Vector2 centre, float reach,
                                float& distance) {
  // Solves for the nearer crossing of a circle of radius reach; direction must have length 1. From
  // (-5, 0) along (1, 0) with reach 1.5: along -5, excess 22.75, discriminant 2.25, distance 22.75
  // / (1.5 + 5) = 3.5.
  const Vector2 offset = origin - centre;
  const float along = Vector2::Dot(offset, direction);
  const float excess = offset.SqrMagnitude() - reach * reach;
  if (excess <= 0.0f || along >= 0.0f) return false;
  const float discriminant = along * along - excess;
  if (discriminant < 0.0f) return false;
  // The nearer root written as excess / farther root: no cancellation when it is tiny.
  distance = excess / (std::sqrt(discriminant) - along);
  return true;
}

}  // namespace deepdrill::platform
