#pragma once
// Collider: the shape a GameObject offers to the physics queries. Shapes live in the x-y
// plane at the object's world position, axis-aligned (the object's rotation is ignored),
// on the object's layer. A collider takes part in queries from its OnEnable to its OnDisable.

#include "platform/Component.h"
#include "platform/Math.h"

namespace deepdrill::platform {

class PhysicsWorld;

/// Where a swept circle first touches a collider, in world units of the x-y plane.
struct SweepContact {
  /// How far the circle's centre travelled before first contact.
  float distance = 0.0f;
  /// The touching point on the collider's surface.
  Vector2 point;
  /// Unit surface normal at the contact, pointing from the collider toward the circle.
  Vector2 normal;
};

/// Base of the collision shapes. Registers with the engine's PhysicsWorld while enabled and
/// active; queries only see it then. Owned by its GameObject; hold it through Ref.
class Collider : public Component {
 public:
  ~Collider() override;

  /// The physics layer, which is the owning object's layer.
  int Layer() const;
  /// True when a circle of radiusWorld at centre touches or overlaps the shape.
  virtual bool OverlapsCircle(Vector2 centre, float radiusWorld) const = 0;
  /// The first contact of a circle of radiusWorld swept from origin along the unit vector
  /// direction without limit. False when it never touches, and when it touches already at
  /// the start (a sweep only reports what it runs into).
  virtual bool SweepCircle(Vector2 origin, Vector2 direction, float radiusWorld,
                           SweepContact& contact) const = 0;
  /// The smallest axis-aligned rectangle holding the shape in the world x-y plane, from min
  /// to max; the physics world sorts its colliders by it.
  virtual void WorldBounds(Vector2& min, Vector2& max) const = 0;

  /// Joins the current Engine's PhysicsWorld.
  void OnEnable() final;
  /// Leaves its PhysicsWorld; queries stop finding it.
  void OnDisable() final;
  /// Leaves its PhysicsWorld if still in it.
  void OnDestroy() final;

 protected:
  Collider() = default;
  /// Distance along the unit direction at which a point starting at origin comes within
  /// reach of centre. False when it starts within reach, moves away, or passes by.
  static bool SweepPointToDisc(Vector2 origin, Vector2 direction, Vector2 centre, float reach,
                               float& distance);
  /// Tells the world the shape changed; every setter of a shape calls it.
  void ShapeChanged();

 private:
  friend class PhysicsWorld;
  void Register();
  // Leaves the world; the transforms above it stop counting it unless they are being torn
  // down (a collider freed with its object at shutdown may outlive its parents).
  void Unregister(bool transformsStand = true);

  PhysicsWorld* world_ = nullptr;  // set while registered; cleared by a world that goes first
};

}  // namespace deepdrill::platform
