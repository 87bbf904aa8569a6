#pragma once
// Transform: where an object sits, relative to its parent. Owned by its GameObject.

#include <span>
#include <string_view>
#include <vector>

#include "platform/Math.h"

namespace deepdrill::platform {

class GameObject;

/// Local position, rotation and scale under a parent; world values are computed on demand.
/// Lives exactly as long as its GameObject.
class Transform {
 public:
  explicit Transform(GameObject& owner) : owner_(owner) {}
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  /// The object this transform belongs to.
  GameObject& GetGameObject() const { return owner_; }

  /// Position relative to the parent (world units; canvas units for UI).
  Vector3 LocalPosition() const { return localPosition_; }
  void SetLocalPosition(Vector3 p) {
    localPosition_ = p;
    Moved();
  }
  /// Position in the world (parent's rotation and scale applied).
  Vector3 Position() const;
  void SetPosition(Vector3 worldPosition);

  Quaternion LocalRotation() const { return localRotation_; }
  void SetLocalRotation(Quaternion q) {
    localRotation_ = q;
    Moved();
  }
  Quaternion Rotation() const;
  void SetRotation(Quaternion worldRotation);

  Vector3 LocalScale() const { return localScale_; }
  void SetLocalScale(Vector3 s) {
    localScale_ = s;
    Moved();
  }
  /// Product of the scales up the parent chain (rotation ignored, as the game never skews).
  Vector3 LossyScale() const;

  /// A point in this transform's local space taken to world space, and back.
  Vector3 TransformPoint(Vector3 local) const;
  /// TransformPoint of each point in place, the parent chain walked once for all of them.
  void TransformPoints(std::span<Vector3> points) const;
  Vector3 InverseTransformPoint(Vector3 world) const;

  /// The parent, or nullptr at the root of a scene.
  Transform* Parent() const { return parent_; }
  /// Re-parents under `parent` (nullptr: a root). With worldPositionStays the world position,
  /// rotation and scale are kept; otherwise the local values are.
  void SetParent(Transform* parent, bool worldPositionStays = true);
  /// The top of this transform's parent chain (itself for a root).
  Transform& Root();

  int ChildCount() const { return static_cast<int>(children_.size()); }
  /// Child by index in sibling order; nullptr when out of range.
  Transform* GetChild(int index) const;
  const std::vector<Transform*>& Children() const { return children_; }
  /// A direct child by name, or a path of names separated by '/'; nullptr when none.
  Transform* Find(std::string_view nameOrPath) const;
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  void SetAsLastSibling();
  /// True when this transform is `other` or lies below it.
  bool IsChildOf(const Transform& other) const;

 private:
  friend class GameObject;
  friend class Engine;
  friend class Collider;
  void DetachFromParent();
  // The physics world keeps where its colliders stand; a move of one of them, or of
  // anything above one, must reach it. Most transforms carry none and pay one test.
  void Moved() {
    if (collidersInTree_ != 0) TellPhysicsOfMove();
  }
  void TellPhysicsOfMove() const;
  // delta registered colliders on this object: this transform and those above it count them.
  void CountColliders(int delta);

  GameObject& owner_;
  Vector3 localPosition_{};
  Quaternion localRotation_{};
  Vector3 localScale_{1, 1, 1};
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  int collidersInTree_ = 0;  // registered colliders on this object and below it
};

}  // namespace deepdrill::platform
