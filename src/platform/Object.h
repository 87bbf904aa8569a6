#pragma once
// The base of everything that can be destroyed: game objects and components. Each carries
// a shared lifetime token that Ref<T> watches, so a handle reads as none the moment its
// object is destroyed, long before the memory goes at the frame's end.

#include <memory>

namespace deepdrill::platform {

/// Shared between an object and every Ref to it; `alive` turns false at Destroy.
struct Lifetime {
  bool alive = true;
};

/// Base of GameObject and Component.
class Object {
 public:
  Object() : lifetime_(std::make_shared<Lifetime>()) {}
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  virtual ~Object() { lifetime_->alive = false; }

  /// False from the moment Destroy is called on this object (or an owner of it).
  bool IsAlive() const { return lifetime_->alive; }
  /// The token a Ref keeps; valid as long as any holder keeps it.
  const std::shared_ptr<Lifetime>& LifetimeToken() const { return lifetime_; }

 protected:
  /// Marks the object destroyed for every Ref at once; only the engine calls this.
  void MarkDead() { lifetime_->alive = false; }
  friend class Engine;
  friend class GameObject;

 private:
  std::shared_ptr<Lifetime> lifetime_;
};

}  // namespace deepdrill::platform
