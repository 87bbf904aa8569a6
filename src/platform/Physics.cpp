// Physics: the collider registry, its grid and the queries.
//
// Index
//   [SECTION] RaycastHit
//   [SECTION] Grid
//   [SECTION] PhysicsWorld
//   [SECTION] Physics

#include "platform/Physics.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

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

// Bounds are widened by this much, and by this share of their coordinates, before they
// leave a collider out of a query: the shape tests round otherwise than the bounds do, and a
// graze they find must never be left out.
constexpr float kBoundsMarginWorld = 1e-3f;
constexpr float kBoundsMarginShare = 1e-5f;
// Bands at most: a world spread very far apart gets taller bands rather than more.
constexpr int kMaxCells = 4096;
// A collider over more bands than this is tested by every query instead of listed in each.
constexpr int kMaxCellsPerCollider = 64;

float Widened(float value) { return kBoundsMarginWorld + kBoundsMarginShare * std::fabs(value); }

// Whether a circle of radiusWorld swept from origin along direction for a distance in
// [0, reach] can come within the bounds min..max: the path of its centre against the bounds
// grown by the radius. Never false where the shape tests could find a contact.
bool SweepMayTouch(Vector2 min, Vector2 max, Vector2 origin, Vector2 direction, float radiusWorld, float reach) {
  const float low[2] = {min.x - radiusWorld, min.y - radiusWorld};
  const float high[2] = {max.x + radiusWorld, max.y + radiusWorld};
  const float from[2] = {origin.x, origin.y};
  const float along[2] = {direction.x, direction.y};
  float enter = 0.0f;
  float exit = reach;
  for (int axis = 0; axis < 2; ++axis) {
    if (along[axis] == 0.0f) {
      if (from[axis] < low[axis] || from[axis] > high[axis]) return false;
      continue;
    }
    float tNear = (low[axis] - from[axis]) / along[axis];
    float tFar = (high[axis] - from[axis]) / along[axis];
    if (tNear > tFar) std::swap(tNear, tFar);
    enter = std::max(enter, tNear);
    exit = std::min(exit, tFar);
    if (enter > exit) return false;
  }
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

// [SECTION] Grid

// The registered colliders by the band of the shaft they stand in: bands along y about as
// tall as the colliders, each listing its colliders in registration order. A collider
// is listed in every band its bounds reach.
struct PhysicsWorld::Grid {
  struct Entry {
    Collider* collider = nullptr;
    Vector2 min;  // widened world bounds; infinite when the collider's place is not finite
    Vector2 max;
    std::uint32_t seenInQuery = 0;
  };

  bool stale = true;
  std::vector<Entry> entries;              // registration order: the index breaks ties
  std::vector<std::uint32_t> everywhere;   // tested by every query: unbounded or very tall
  std::vector<std::uint32_t> cellStart;    // band k lists cellEntries[cellStart[k], cellStart[k + 1])
  std::vector<std::uint32_t> cellEntries;
  float bottomY = 0.0f;
  float cellHeight = 1.0f;
  int cellCount = 0;
  std::uint32_t query = 0;
  // Kept between builds, which come several times a second in play.
  std::vector<std::pair<int, int>> entryCells;  // first and last band of each entry, or none
  std::vector<std::uint32_t> cellFill;

  void Build(const std::vector<Collider*>& colliders);
  // The band holding y, clamped to the grid; never decreasing in y, so bounds and a query
  // that overlap share a band.
  int CellOf(float y) const {
    const float at = (y - bottomY) / cellHeight;
    if (!(at > 0.0f)) return 0;
    if (at >= static_cast<float>(cellCount - 1)) return cellCount - 1;
    return static_cast<int>(at);
  }
  float CellBottom(int cell) const { return bottomY + cellHeight * static_cast<float>(cell); }
  void BeginQuery() {
    if (++query == 0) {
      for (Entry& entry : entries) entry.seenInQuery = 0;
      query = 1;
    }
  }
  // True the first time the current query meets the entry (a tall one stands in many bands).
  bool FirstMeeting(std::uint32_t index) {
    Entry& entry = entries[index];
    if (entry.seenInQuery == query) return false;
    entry.seenInQuery = query;
    return true;
  }
  template <class Visit>
  void VisitCell(int cell, Visit&& visit) const {
    for (std::uint32_t i = cellStart[static_cast<std::size_t>(cell)]; i < cellStart[static_cast<std::size_t>(cell) + 1];
         ++i) {
      visit(cellEntries[i]);
    }
  }
  // Every band a circle of radiusWorld at y reaches.
  template <class Visit>
  void VisitBand(float y, float radiusWorld, Visit&& visit) const {
    if (cellCount == 0) return;
    const int last = CellOf(y + radiusWorld);
    for (int cell = CellOf(y - radiusWorld); cell <= last; ++cell) VisitCell(cell, visit);
  }
  // Every band a circle of radiusWorld swept from originY at directionY per unit of
  // distance reaches within reach, nearest first. Before each band, done(distance) may end
  // the walk: nothing first listed in that band or beyond is nearer than distance.
  template <class Visit, class Done>
  void VisitAlong(float originY, float directionY, float radiusWorld, float reach, Visit&& visit, Done&& done) const {
    if (cellCount == 0) return;
    if (directionY == 0.0f) {
      VisitBand(originY, radiusWorld, visit);
      return;
    }
    // One band more of room than the bounds need, against rounding at the band's edges.
    if (directionY < 0.0f) {
      const int last = CellOf(originY + directionY * reach - radiusWorld);
      for (int cell = CellOf(originY + radiusWorld); cell >= last; --cell) {
        const float nearest = (originY - radiusWorld - CellBottom(cell + 2)) / -directionY;
        if (done(nearest)) return;
        VisitCell(cell, visit);
      }
    } else {
      const int last = CellOf(originY + directionY * reach + radiusWorld);
      for (int cell = CellOf(originY - radiusWorld); cell <= last; ++cell) {
        const float nearest = (CellBottom(cell - 1) - originY - radiusWorld) / directionY;
        if (done(nearest)) return;
        VisitCell(cell, visit);
      }
    }
  }
};

void PhysicsWorld::Grid::Build(const std::vector<Collider*>& colliders) {
  stale = false;
  entries.clear();
  everywhere.clear();
  cellStart.clear();
  cellEntries.clear();
  cellCount = 0;
  constexpr float kInfinity = std::numeric_limits<float>::infinity();
  float lowest = kInfinity;
  float highest = -kInfinity;
  double heights = 0.0;
  int bounded = 0;
  for (Collider* collider : colliders) {
    Entry entry;
    entry.collider = collider;
    collider->WorldBounds(entry.min, entry.max);
    const bool finite = std::isfinite(entry.min.x) && std::isfinite(entry.min.y) && std::isfinite(entry.max.x) &&
                        std::isfinite(entry.max.y);
    if (finite) {
      entry.min = {entry.min.x - Widened(entry.min.x), entry.min.y - Widened(entry.min.y)};
      entry.max = {entry.max.x + Widened(entry.max.x), entry.max.y + Widened(entry.max.y)};
      lowest = std::min(lowest, entry.min.y);
      highest = std::max(highest, entry.max.y);
      heights += entry.max.y - entry.min.y;
      ++bounded;
    } else {
      entry.min = {-kInfinity, -kInfinity};
      entry.max = {kInfinity, kInfinity};
    }
    entries.push_back(entry);
  }
  const float span = highest - lowest;
  const float height = bounded > 0 ? std::max(static_cast<float>(heights / bounded), span / kMaxCells) : 0.0f;
  const bool gridded = bounded > 0 && std::isfinite(span) && std::isfinite(height) && height > 0.0f;
  if (gridded) {
    bottomY = lowest;
    cellHeight = height;
    cellCount = std::min(kMaxCells, static_cast<int>(span / height)) + 1;
  }
  // Counted first, then filled in entry order: each band lists its entries in registration order.
  entryCells.assign(entries.size(), {0, -1});
  cellStart.assign(static_cast<std::size_t>(cellCount) + 1, 0);
  for (std::uint32_t i = 0; i < entries.size(); ++i) {
    const Entry& entry = entries[i];
    const int first = gridded ? CellOf(entry.min.y) : 0;
    const int last = gridded ? CellOf(entry.max.y) : 0;
    if (!gridded || !std::isfinite(entry.min.y) || last - first >= kMaxCellsPerCollider) {
      everywhere.push_back(i);
      continue;
    }
    entryCells[i] = {first, last};
    for (int cell = first; cell <= last; ++cell) ++cellStart[static_cast<std::size_t>(cell) + 1];
  }
  for (std::size_t cell = 1; cell < cellStart.size(); ++cell) cellStart[cell] += cellStart[cell - 1];
  cellEntries.resize(cellStart.back());
  cellFill.assign(cellStart.begin(), cellStart.end() - 1);
  for (std::uint32_t i = 0; i < entries.size(); ++i) {
    for (int cell = entryCells[i].first; cell <= entryCells[i].second; ++cell) {
      cellEntries[cellFill[static_cast<std::size_t>(cell)]++] = i;
    }
  }
}

// [SECTION] PhysicsWorld

PhysicsWorld::PhysicsWorld() : grid_(std::make_unique<Grid>()) {}

PhysicsWorld::~PhysicsWorld() {
  // Clears the back pointers so that no collider still listed is left pointing at a world that is
  // gone.
  for (Collider* collider : colliders_) collider->world_ = nullptr;
}

void PhysicsWorld::Add(Collider& collider) {
  colliders_.push_back(&collider);
  grid_->stale = true;
}

void PhysicsWorld::Remove(Collider& collider) {
  // Erase, not swap-and-pop: the order breaks ties between equally near hits.
  const auto found = std::find(colliders_.begin(), colliders_.end(), &collider);
  if (found != colliders_.end()) colliders_.erase(found);
  grid_->stale = true;
}

void PhysicsWorld::MarkGeometryChanged() { grid_->stale = true; }

PhysicsWorld::Grid& PhysicsWorld::FreshGrid() const {
  if (grid_->stale) grid_->Build(colliders_);
  grid_->BeginQuery();
  return *grid_;
}

bool PhysicsWorld::SphereCast(Vector3 origin, float radius, Vector3 direction, RaycastHit& hit,
                              float maxDistance, int layerMask) const {
  Vector2 unitDirection;
  float radiusWorld = 0.0f;
  if (!PlanarSweep(origin, radius, direction, unitDirection, radiusWorld)) return false;
  // NaN finds nothing, as no distance is within it.
  if (std::isnan(maxDistance)) return false;
  Grid& grid = FreshGrid();
  const Vector2 from = origin.XY();
  const float reach = std::max(maxDistance, 0.0f);
  std::uint32_t nearest = 0;
  bool found = false;
  SweepContact nearestContact;
  SweepContact contact;
  const auto consider = [&](std::uint32_t index) {
    if (!grid.FirstMeeting(index)) return;
    const Grid::Entry& entry = grid.entries[index];
    // Only as far as the nearest contact yet: one further on cannot win.
    const float within = found ? std::min(reach, nearestContact.distance) : reach;
    if (!SweepMayTouch(entry.min, entry.max, from, unitDirection, radiusWorld, within)) return;
    if (!Counts(*entry.collider, layerMask)) return;
    if (!entry.collider->SweepCircle(from, unitDirection, radiusWorld, contact)) return;
    if (!(contact.distance <= maxDistance)) return;
    // Equal distances go to the collider registered first.
    if (!found || contact.distance < nearestContact.distance ||
        (contact.distance == nearestContact.distance && index < nearest)) {
      found = true;
      nearest = index;
      nearestContact = contact;
    }
  };
  for (std::uint32_t index : grid.everywhere) consider(index);
  grid.VisitAlong(from.y, unitDirection.y, radiusWorld, reach, consider,
                  [&](float distance) { return found && distance > nearestContact.distance; });
  if (!found) return false;
  hit = MakeHit(*grid.entries[nearest].collider, nearestContact, origin.z);
  return true;
}

std::vector<RaycastHit> PhysicsWorld::SphereCastAll(Vector3 origin, float radius,
                                                    Vector3 direction, float maxDistance,
                                                    int layerMask) const {
  std::vector<RaycastHit> hits;
  Vector2 unitDirection;
  float radiusWorld = 0.0f;
  if (!PlanarSweep(origin, radius, direction, unitDirection, radiusWorld)) return hits;
  if (std::isnan(maxDistance)) return hits;
  Grid& grid = FreshGrid();
  const Vector2 from = origin.XY();
  const float reach = std::max(maxDistance, 0.0f);
  std::vector<std::pair<RaycastHit, std::uint32_t>> found;
  SweepContact contact;
  const auto consider = [&](std::uint32_t index) {
    if (!grid.FirstMeeting(index)) return;
    const Grid::Entry& entry = grid.entries[index];
    if (!SweepMayTouch(entry.min, entry.max, from, unitDirection, radiusWorld, reach)) return;
    if (!Counts(*entry.collider, layerMask)) return;
    if (!entry.collider->SweepCircle(from, unitDirection, radiusWorld, contact)) return;
    if (!(contact.distance <= maxDistance)) return;
    found.emplace_back(MakeHit(*entry.collider, contact, origin.z), index);
  };
  for (std::uint32_t index : grid.everywhere) consider(index);
  grid.VisitAlong(from.y, unitDirection.y, radiusWorld, reach, consider, [](float) { return false; });
  // Nearest first; equal distances in registration order.
  std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
    return a.first.distance < b.first.distance || (a.first.distance == b.first.distance && a.second < b.second);
  });
  hits.reserve(found.size());
  for (const auto& [foundHit, index] : found) hits.push_back(foundHit);
  return hits;
}

std::vector<Collider*> PhysicsWorld::OverlapSphere(Vector3 centre, float radius,
                                                   int layerMask) const {
  std::vector<Collider*> found;
  if (!IsFinite(centre) || !std::isfinite(radius)) return found;
  const float radiusWorld = std::max(radius, 0.0f);
  Grid& grid = FreshGrid();
  const Vector2 at = centre.XY();
  std::vector<std::uint32_t> touched;
  const auto consider = [&](std::uint32_t index) {
    if (!grid.FirstMeeting(index)) return;
    const Grid::Entry& entry = grid.entries[index];
    if (at.x + radiusWorld < entry.min.x || at.x - radiusWorld > entry.max.x || at.y + radiusWorld < entry.min.y ||
        at.y - radiusWorld > entry.max.y) {
      return;
    }
    if (!Counts(*entry.collider, layerMask)) return;
    if (entry.collider->OverlapsCircle(at, radiusWorld)) touched.push_back(index);
  };
  for (std::uint32_t index : grid.everywhere) consider(index);
  grid.VisitBand(at.y, radiusWorld, consider);
  std::sort(touched.begin(), touched.end());  // registration order
  found.reserve(touched.size());
  for (std::uint32_t index : touched) found.push_back(grid.entries[index].collider);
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
