#pragma once
// The physics queries the game asks of its world: sweeping a circle along a direction to
// find what it runs into, and finding what a circle touches. Everything lives in the x-y
// plane; z is carried along but never compared. There is no simulation: colliders stand
// where their transforms put them.

#include <limits>
#include <memory>
#include <vector>

#include "platform/Math.h"

namespace deepdrill::platform {

class Collider;
class GameObject;
class Transform;

/// One result of a sweep. `collider` is valid for the current frame only.
struct RaycastHit {
  /// The collider run into; nullptr in a hit that was not filled.
  Collider* collider = nullptr;
  /// The touching point on the collider's surface; z is the sweep origin's z.
  Vector3 point;
  /// Unit surface normal at the contact, from the collider toward the swept circle.
  Vector3 normal;
  /// How far the circle's centre travelled before first contact, world units.
  float distance = 0.0f;

  /// The object of the collider hit, or nullptr.
  GameObject* GetGameObject() const;
  /// The transform of the collider's object, or nullptr.
  Transform* GetTransform() const;
};

/// The registry of enabled colliders of one Engine, answering the queries. Colliders add
/// and remove themselves; a world destroyed first lets go of the colliders still in it.
/// A query tests only the colliders in the stretch of the shaft it passes through, from a
/// grid of bands along y made again after anything registered moved, changed shape, came
/// or went; its answers are those of a test of every collider.
class PhysicsWorld {
 public:
  /// An empty world.
  PhysicsWorld();
  /// Detaches every collider still registered; they stop being found.
  ~PhysicsWorld();
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  /// The nearest collider on a layer of layerMask that a circle of radius, swept from origin
  /// along direction (its x-y part, normalised), touches within maxDistance. Colliders the
  /// circle touches already at origin are skipped. Equal distances go to the collider
  /// registered first. False (hit untouched) for a zero direction or non-finite input.
  bool SphereCast(Vector3 origin, float radius, Vector3 direction, RaycastHit& hit,
                  float maxDistance, int layerMask) const;
  /// Every collider the same sweep touches within maxDistance, nearest first (equal
  /// distances in registration order).
  std::vector<RaycastHit> SphereCastAll(Vector3 origin, float radius, Vector3 direction,
                                        float maxDistance, int layerMask) const;
  /// Every collider on a layer of layerMask that a circle of radius at centre touches or
  /// overlaps, in registration order.
  std::vector<Collider*> OverlapSphere(Vector3 centre, float radius, int layerMask) const;

  /// Number of colliders registered (enabled on active objects).
  int ColliderCount() const { return static_cast<int>(colliders_.size()); }
  /// Every collider registered, in registration order; valid until one comes or goes.
  const std::vector<Collider*>& Colliders() const { return colliders_; }

 private:
  friend class Collider;
  friend class Transform;
  struct Grid;
  void Add(Collider& collider);
  void Remove(Collider& collider);
  // A registered collider moved or changed shape: the grid is made again at the next query.
  void MarkGeometryChanged();
  Grid& FreshGrid() const;

  std::vector<Collider*> colliders_;  // registration order: it breaks ties between hits
  std::unique_ptr<Grid> grid_;        // the colliders by where they stand; made on demand
};

/// The queries on the current Engine's PhysicsWorld (see PhysicsWorld for the contracts).
class Physics {
 public:
  /// A distance without limit.
  static constexpr float kInfinity = std::numeric_limits<float>::infinity();
  /// A mask that selects every layer.
  static constexpr int kAllLayers = ~0;

  /// PhysicsWorld::SphereCast on the current Engine; by default unlimited, every layer.
  static bool SphereCast(Vector3 origin, float radius, Vector3 direction, RaycastHit& hit,
                         float maxDistance = kInfinity, int layerMask = kAllLayers);
  /// PhysicsWorld::SphereCastAll on the current Engine.
  static std::vector<RaycastHit> SphereCastAll(Vector3 origin, float radius, Vector3 direction,
                                               float maxDistance = kInfinity,
                                               int layerMask = kAllLayers);
  /// PhysicsWorld::OverlapSphere on the current Engine; the colliders are valid this frame.
  static std::vector<Collider*> OverlapSphere(Vector3 centre, float radius,
                                              int layerMask = kAllLayers);
};

}  // namespace deepdrill::platform
