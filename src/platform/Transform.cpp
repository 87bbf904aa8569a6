/*
 * Works out world values by walking the parent chain and turns world values given by a caller back
 * into local ones; only the local values are stored. Each link is held twice, as parent_ in the
 * child and as an entry in the parent's children_, and SetParent and DetachFromParent change both
 * together. They also move the subtree's collider count from the old chain of parents to the new
 * one, since that count decides whether a move is reported to physics.
 */
#include "platform/Transform.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Physics.h"

namespace deepdrill::platform {

namespace {

// A zero scale axis cannot be undone; keeping the point's coordinate there beats a NaN.
float SafeDivide(float value, float by) { return std::fabs(by) > 1e-12f ? value / by : value; }

}  // namespace

Vector3 Transform::Position() const { return parent_ != nullptr ? parent_->TransformPoint(localPosition_) : localPosition_; }

void Transform::SetPosition(Vector3 worldPosition) {
  localPosition_ = parent_ != nullptr ? parent_->InverseTransformPoint(worldPosition) : worldPosition;
  Moved();
}

Quaternion Transform::Rotation() const {
  return parent_ != nullptr ? parent_->Rotation() * localRotation_ : localRotation_;
}

void Transform::SetRotation(Quaternion worldRotation) {
  // World rotation is parent times local, so the parent's inverse has to stand on the left;
  // quaternion products do not commute.
  localRotation_ = parent_ != nullptr ? parent_->Rotation().Inverse() * worldRotation : worldRotation;
  Moved();
}

Vector3 Transform::LossyScale() const {
  return parent_ != nullptr ? Vector3::Scale(parent_->LossyScale(), localScale_) : localScale_;
}

Vector3 Transform::TransformPoint(Vector3 local) const {
  // Scale first, then rotate, then shift: with position 10, scale 2 and no rotation, local x 3
  // becomes 16.
  const Vector3 inParent = localPosition_ + localRotation_ * Vector3::Scale(localScale_, local);
  return parent_ != nullptr ? parent_->TransformPoint(inParent) : inParent;
}

void Transform::TransformPoints(std::span<Vector3> points) const {
  // Level by level the same sums as TransformPoint, so the same values to the bit.
  for (const Transform* t = this; t != nullptr; t = t->parent_) {
    for (Vector3& p : points) p = t->localPosition_ + t->localRotation_ * Vector3::Scale(t->localScale_, p);
  }
}

Vector3 Transform::InverseTransformPoint(Vector3 world) const {
  // Undoes TransformPoint from the outside in: the parents first, then shift, rotation and scale.
  // In the same example 16 gives (16 - 10) / 2 = 3.
  const Vector3 inParent = parent_ != nullptr ? parent_->InverseTransformPoint(world) : world;
  const Vector3 unrotated = localRotation_.Inverse() * (inParent - localPosition_);
  return {SafeDivide(unrotated.x, localScale_.x), SafeDivide(unrotated.y, localScale_.y),
          SafeDivide(unrotated.z, localScale_.z)};
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
  if (parent == parent_) return;
  // IsChildOf also holds for the transform itself. Either link would close a loop, and the walks
  // up parent_ would never end.
  if (parent != nullptr && parent->IsChildOf(*this)) {
    Log::Warning("Transform::SetParent: '" + owner_.Name() + "' cannot become a child of its own descendant");
    return;
  }
  if (parent != nullptr && !parent->GetGameObject().IsAlive() && owner_.IsAlive()) {
    // A destroyed parent is removed at the frame's end; a live child must not go with it silently.
    Log::Warning("Transform::SetParent: the new parent of '" + owner_.Name() + "' is destroyed");
    return;
  }
  const bool wasActive = owner_.ActiveInHierarchy();
  // World values depend on parent_, so they are read before the detach.
  const Vector3 worldPosition = Position();
  const Quaternion worldRotation = Rotation();
  const Vector3 worldScale = LossyScale();

  DetachFromParent();
  parent_ = parent;
  if (parent_ != nullptr) {
    parent_->children_.push_back(this);
    parent_->CountColliders(collidersInTree_);
    // A child lives in its parent's scene (persistent under a persistent parent).
    owner_.SetSceneIndexInTree(parent_->GetGameObject().SceneIndex());
  }
  if (worldPositionStays) {
    SetPosition(worldPosition);
    SetRotation(worldRotation);
    // The parent's scale is divided out per axis: a world scale of 6 under a parent of 2 gives a
    // local 3.
    const Vector3 parentScale = parent_ != nullptr ? parent_->LossyScale() : Vector3::One();
    localScale_ = {SafeDivide(worldScale.x, parentScale.x), SafeDivide(worldScale.y, parentScale.y),
                   SafeDivide(worldScale.z, parentScale.z)};
  }
  // Needed even when the local values were kept, because under another parent they mean another
  // place.
  Moved();
  // A different parent chain can change whether the object counts as active in the hierarchy.
  if (wasActive != owner_.ActiveInHierarchy() && owner_.IsAlive()) {
    if (Engine* engine = Engine::CurrentOrNull()) engine->RefreshHierarchy(owner_);
  }
}

Transform& Transform::Root() {
  Transform* t = this;
  while (t->parent_ != nullptr) t = t->parent_;
  return *t;
}

Transform* Transform::GetChild(int index) const {
  if (index < 0 || index >= ChildCount()) return nullptr;
  return children_[static_cast<std::size_t>(index)];
}

Transform* Transform::Find(std::string_view nameOrPath) const {
  const Transform* at = this;
  while (at != nullptr) {
    const std::size_t slash = nameOrPath.find('/');
    const std::string_view name = nameOrPath.substr(0, slash);
    Transform* next = nullptr;
    // The first living match is taken and not reconsidered: for "a/b" with two children named a, a
    // b under the second is not found.
    for (Transform* child : at->children_) {
      if (child->owner_.IsAlive() && child->owner_.Name() == name) {
        next = child;
        break;
      }
    }
    if (slash == std::string_view::npos || next == nullptr) return next;
    nameOrPath.remove_prefix(slash + 1);
    at = next;
  }
  return nullptr;
}

int Transform::GetSiblingIndex() const {
  if (parent_ == nullptr) return 0;
  const auto& siblings = parent_->children_;
  return static_cast<int>(std::find(siblings.begin(), siblings.end(), this) - siblings.begin());
}

void Transform::SetSiblingIndex(int index) {
  if (parent_ == nullptr) return;
  auto& siblings = parent_->children_;
  siblings.erase(std::find(siblings.begin(), siblings.end(), this));
  // Clamped after the erase, when the list is one shorter: with 3 siblings SetAsLastSibling passes
  // 3, which becomes 2, the end.
  const int clamped = std::clamp(index, 0, static_cast<int>(siblings.size()));
  siblings.insert(siblings.begin() + clamped, this);
}

void Transform::SetAsLastSibling() {
  if (parent_ != nullptr) SetSiblingIndex(static_cast<int>(parent_->children_.size()));
}

bool Transform::IsChildOf(const Transform& other) const {
  for (const Transform* t = this; t != nullptr; t = t->parent_) {
    if (t == &other) return true;
  }
  return false;
}

void Transform::DetachFromParent() {
  if (parent_ == nullptr) return;
  auto& siblings = parent_->children_;
  siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
  // Must come before parent_ is cleared, as the count is taken off along the old chain.
  parent_->CountColliders(-collidersInTree_);
  parent_ = nullptr;
  Moved();
}

void Transform::TellPhysicsOfMove() const {
  if (Engine* engine = Engine::CurrentOrNull()) engine->Physics().MarkGeometryChanged();
}

void Transform::CountColliders(int delta) {
  if (delta == 0) return;
  for (Transform* t = this; t != nullptr; t = t->parent_) t->collidersInTree_ += delta;
}

}  // namespace deepdrill::platform
