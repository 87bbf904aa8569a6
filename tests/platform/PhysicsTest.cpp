// Sweeps and overlaps against boxes and circles on layers, as the drill uses them.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "platform/BoxCollider.h"
#include "platform/CircleCollider.h"
#include "platform/Engine.h"
#include "platform/LayerMask.h"
#include "platform/Physics.h"
#include "platform/Ref.h"
#include "platform/SeededRandom.h"

namespace deepdrill::platform {
namespace {

// In world units. It leaves room for float rounding but is finer than the steps between cases,
// such as a limit of 4 against 3.99.
constexpr float kTolerance = 1e-4f;

// The layers of a made-up program; layer 4 it leaves unnamed.
constexpr std::string_view kLayerNames[] = {"Default", "Solid", "Edge", "Pickup", "", "Trigger"};

class PhysicsTest : public test::EngineFixture {
 protected:
  // Names belong to the engine that runs, so they are given again for each test.
  void SetUp() override { LayerMask::SetNames(kLayerNames); }
  // Builds the whole object in one call and returns the collider, from which a test can reach the
  // object. The box is centred on the position, so a unit box at y -5 has its top at -4.5.
  BoxCollider* AddBox(const std::string& name, Vector3 position, Vector3 size = {1, 1, 1},
                      std::string_view layer = "Solid") {
    GameObject* object = Engine::Current().CreateGameObject(name);
    object->GetTransform().SetPosition(position);
    // A name that is not in the table gives -1, a layer no mask contains. A misspelt name would
    // thus make a box that sweeps cannot find, without an error.
    object->SetLayer(LayerMask::NameToLayer(layer));
    auto* box = object->AddComponent<BoxCollider>();
    box->SetSize(size);
    return box;
  }
  // Like AddBox, but on the Pickup layer unless told otherwise, so a mask can tell the two kinds
  // apart.
  CircleCollider* AddCircle(const std::string& name, Vector3 position, float radius,
                            std::string_view layer = "Pickup") {
    GameObject* object = Engine::Current().CreateGameObject(name);
    object->GetTransform().SetPosition(position);
    object->SetLayer(LayerMask::NameToLayer(layer));
    auto* circle = object->AddComponent<CircleCollider>();
    circle->SetRadius(radius);
    return circle;
  }
  // The name of what a downward sweep of radius 0.5 from the origin hits first, or "".
  static std::string FirstBelow(float maxDistance = Physics::kInfinity, int mask = LayerMask::kEverything) {
    // The empty name stands for a miss, so colliders meant to be found by this helper need a name.
    RaycastHit hit;
    if (!Physics::SphereCast({0, 0, 0}, 0.5f, Vector3::Down(), hit, maxDistance, mask)) return "";
    return hit.GetGameObject()->Name();
  }
};

TEST_F(PhysicsTest, LayerNamesAreTheOnesTheProgramGaveItsEngine) {
  EXPECT_EQ(LayerMask::NameToLayer("Default"), 0);
  EXPECT_EQ(LayerMask::NameToLayer("Trigger"), 5);
  EXPECT_EQ(LayerMask::NameToLayer("pickup"), -1) << "names are case-sensitive";
  EXPECT_EQ(LayerMask::NameToLayer(""), -1) << "unnamed slots must not match the empty name";
  EXPECT_EQ(LayerMask::LayerToName(LayerMask::NameToLayer("Pickup")), "Pickup");
  EXPECT_EQ(LayerMask::LayerToName(4), "");
  EXPECT_EQ(LayerMask::LayerToName(-1), "");
  EXPECT_EQ(LayerMask::LayerToName(32), "");
  // Layer n is bit n, so layers 1 and 2 give 2 | 4 = 6.
  EXPECT_EQ(LayerMask::GetMask({"Solid", "Edge"}), (1 << 1) | (1 << 2));
  // An unknown name adds no bit and spoils none of the others.
  EXPECT_EQ(LayerMask::GetMask({"Solid", "NoSuchLayer"}), 1 << 1);
  // Numbers outside 0 to 31 are dropped. Shifting by them would be undefined in C++.
  EXPECT_EQ(LayerMask::MaskOf({1, 2, 32, -1}), (1 << 1) | (1 << 2));
  // Bit 31 is the sign bit, so this mask is a negative int. Code that uses masks must test bits
  // and not ask whether a mask is above zero.
  EXPECT_EQ(LayerMask::MaskOf({31}), static_cast<int>(1u << 31));
  EXPECT_TRUE(LayerMask::Contains(LayerMask::kEverything, 31));
  // Even the mask with all bits set has just 32 of them, so a layer beyond those is on no mask.
  EXPECT_FALSE(LayerMask::Contains(LayerMask::kEverything, 32));
  EXPECT_FALSE(LayerMask::Contains(LayerMask::kEverything, -1));

  // A new engine is a new program run: it knows no names until it is given them.
  RestartEngine();
  EXPECT_EQ(LayerMask::NameToLayer("Solid"), -1);
  EXPECT_EQ(LayerMask::LayerToName(1), "");
  // A shorter table than before. Its entries replace the old names as a whole, so a layer name it
  // does not mention is unknown afterwards.
  const std::string_view renamed[] = {"Ground", "Solid"};
  LayerMask::SetNames(renamed);
  EXPECT_EQ(LayerMask::NameToLayer("Solid"), 1);
  EXPECT_EQ(LayerMask::NameToLayer("Edge"), -1) << "names left out name nothing";
}

// [SECTION] Sweep geometry

enum class Shape { Box, Circle };

// One collider, one sweep and the answer expected. Each case runs with its collider alone in the
// world.
struct SweepCase {
  const char* name;
  Shape shape;
  Vector3 position;
  Vector3 sizeOrRadius;  // box size, or radius in x for a circle
  // May be negative. A box uses the absolute value on each axis, a circle the larger absolute
  // value of x and y: a radius of 0.5 under (1, -2) becomes 1.
  Vector3 scale;
  Vector3 origin;
  // Need not have length 1, and its z plays no part. If x and y are both zero there is no sweep
  // and no hit.
  Vector3 direction;
  float radius;
  // The limit itself still counts: a hit at 4 is found with a limit of 4 and not with 3.99.
  float maxDistance;
  // False also for colliders the circle already touches or lies in at the start, which a sweep
  // passes over.
  bool hits;
  // How far the circle's centre travels, not the gap between surfaces measured from the centre. A
  // top face at -4.5 stops a circle of radius 0.5 with its centre at -4, so 4.
  float distance;
  // Points from the collider toward the circle. Together with the distance it is read only when a
  // hit is expected.
  Vector2 normal;
};

TEST_F(PhysicsTest, SweepGeometry) {
  // Corner case by numbers: from x 0.8 the box's corner at (0.5, -4.5) is 0.3 to the side. The
  // circle touches it 0.4 higher, since 0.3² + 0.4² = 0.5², so at y -4.1 and with normal (0.6,
  // 0.8).
  const float inf = Physics::kInfinity;
  // For circles both radii add up. Off centre by 0.6 with a sum of 1 the centres are 0.8 apart in
  // height at contact, so the distance is 5 - 0.8 = 4.2. Along (3, -4) the centre is 5 away and
  // the contact at 4, the same as for a direction of length 1.
  const SweepCase cases[] = {
      {"box face", Shape::Box, {0, -5}, {1, 1}, {1, 1, 1}, {0, 0}, {0, -1}, 0.5f, inf, true, 4.0f, {0, 1}},
      {"box exactly at max distance", Shape::Box, {0, -5}, {1, 1}, {1, 1, 1}, {0, 0}, {0, -1}, 0.5f, 4.0f, true, 4.0f, {0, 1}},
      {"box beyond max distance", Shape::Box, {0, -5}, {1, 1}, {1, 1, 1}, {0, 0}, {0, -1}, 0.5f, 3.99f, false, 0, {}},
      {"box rounded corner", Shape::Box, {0, -5}, {1, 1}, {1, 1, 1}, {0.8f, 0}, {0, -1}, 0.5f, inf, true, 4.1f, {0.6f, 0.8f}},
      {"box passed by", Shape::Box, {0, -5}, {1, 1}, {1, 1, 1}, {1.01f, 0}, {0, -1}, 0.5f, inf, false, 0, {}},
      {"box to the left, no limit", Shape::Box, {-3, 0}, {1, 1}, {1, 1, 1}, {0, 0}, {-1, 0}, 0.5f, inf, true, 2.0f, {1, 0}},
      {"box scaled", Shape::Box, {0, -5}, {1, 1}, {2, 3, 1}, {0, 0}, {0, -1}, 0.5f, inf, true, 3.0f, {0, 1}},
      {"box mirrored by negative scale", Shape::Box, {0, -5}, {1, 1}, {-2, -3, 1}, {0, 0}, {0, -1}, 0.5f, inf, true, 3.0f, {0, 1}},
      {"box behind the sweep", Shape::Box, {0, 5}, {1, 1}, {1, 1, 1}, {0, 0}, {0, -1}, 0.5f, inf, false, 0, {}},
      {"box touched at the start", Shape::Box, {0, -1}, {1, 1}, {1, 1, 1}, {0, 0}, {0, -1}, 0.5f, inf, false, 0, {}},
      {"box around the start", Shape::Box, {0, 0}, {4, 4}, {1, 1, 1}, {0, 0}, {0, -1}, 0.5f, inf, false, 0, {}},
      {"zero-radius sweep is a ray", Shape::Box, {0, -5}, {1, 1}, {1, 1, 1}, {0.5f, 0}, {0, -1}, 0.0f, inf, true, 4.5f, {0, 1}},
      {"circle head on", Shape::Circle, {0, -5}, {0.5f, 0}, {1, 1, 1}, {0, 0}, {0, -1}, 0.5f, inf, true, 4.0f, {0, 1}},
      {"circle off centre", Shape::Circle, {0, -5}, {0.5f, 0}, {1, 1, 1}, {0.6f, 0}, {0, -1}, 0.5f, inf, true, 4.2f, {0.6f, 0.8f}},
      {"circle scaled by the larger axis", Shape::Circle, {0, -5}, {0.5f, 0}, {1, -2, 1}, {0, 0}, {0, -1}, 0.5f, inf, true, 3.5f, {0, 1}},
      {"circle along an unnormalised diagonal", Shape::Circle, {3, -4}, {0.5f, 0}, {1, 1, 1}, {0, 0}, {3, -4}, 0.5f, inf, true, 4.0f, {-0.6f, 0.8f}},
      {"direction's z is ignored", Shape::Circle, {0, -5}, {0.5f, 0}, {1, 1, 1}, {0, 0, -7}, {0, -1, 5}, 0.5f, inf, true, 4.0f, {0, 1}},
      {"circle grazed but missed", Shape::Circle, {0, -5}, {0.5f, 0}, {1, 1, 1}, {1.001f, 0}, {0, -1}, 0.5f, inf, false, 0, {}},
      {"circle touched at the start", Shape::Circle, {0, -1}, {0.5f, 0}, {1, 1, 1}, {0, 0}, {0, -1}, 0.5f, inf, false, 0, {}},
      {"no direction", Shape::Circle, {0, -5}, {0.5f, 0}, {1, 1, 1}, {0, 0}, {0, 0, 1}, 0.5f, inf, false, 0, {}},
  };
  for (const SweepCase& c : cases) {
    SCOPED_TRACE(c.name);
    GameObject* object = Engine::Current().CreateGameObject(c.name);
    object->GetTransform().SetPosition(c.position);
    object->GetTransform().SetLocalScale(c.scale);
    if (c.shape == Shape::Box) {
      object->AddComponent<BoxCollider>()->SetSize(c.sizeOrRadius);
    } else {
      // Circles read x alone; the y in their rows is unused.
      object->AddComponent<CircleCollider>()->SetRadius(c.sizeOrRadius.x);
    }
    RaycastHit hit;
    const bool hits = Physics::SphereCast(c.origin, c.radius, c.direction, hit, c.maxDistance, LayerMask::kEverything);
    // Stops the test on a wrong answer, before the fields of a hit that was not found are read.
    ASSERT_EQ(hits, c.hits);
    if (hits) {
      EXPECT_EQ(hit.GetGameObject(), object);
      EXPECT_NEAR(hit.distance, c.distance, kTolerance);
      EXPECT_NEAR(hit.normal.x, c.normal.x, kTolerance);
      EXPECT_NEAR(hit.normal.y, c.normal.y, kTolerance);
      // The contact lies one radius from the centre's position at contact, against the normal.
      const Vector3 dir = Vector3{c.direction.x, c.direction.y, 0}.Normalized();
      // In the corner case the centre stands at (0.8, -4.1), and going back 0.5 along (0.6, 0.8)
      // gives (0.5, -4.5), the corner itself.
      const Vector3 centreAtContact = c.origin + dir * hit.distance;
      EXPECT_NEAR(hit.point.x, centreAtContact.x - hit.normal.x * c.radius, kTolerance);
      EXPECT_NEAR(hit.point.y, centreAtContact.y - hit.normal.y * c.radius, kTolerance);
      // The hit keeps the depth the sweep started at, which the case with an origin at z -7
      // checks.
      EXPECT_EQ(hit.point.z, c.origin.z);
    }
    Engine::Current().Destroy(object);
    // Destroying is finished when a frame ends. Running one here gives the next case a world
    // without the leftovers of this one.
    RunFrames(1);
  }
}

TEST_F(PhysicsTest, BoxCentreOffsetAndParentScaleApply) {
  GameObject* parent = Engine::Current().CreateGameObject("parent");
  // The scale sits on the parent, so the box has to use the scale of the whole chain above it and
  // not just its own.
  parent->GetTransform().SetLocalScale({2, 2, 1});
  GameObject* child = Engine::Current().CreateGameObject("child", &parent->GetTransform());
  child->GetTransform().SetPosition({0, -5, 0});
  auto* box = child->AddComponent<BoxCollider>();
  box->SetCenter({0, 1, 0});  // two world units up at scale 2: centre y -3, top face -2
  RaycastHit hit;
  ASSERT_TRUE(Physics::SphereCast({0, 0, 0}, 0.5f, Vector3::Down(), hit));
  // The top face is at -2, and a radius of 0.5 stops the centre at -1.5.
  EXPECT_NEAR(hit.distance, 1.5f, kTolerance);
  // The box is left at its default size of 1, so half of it is 0.5, doubled by the parent.
  EXPECT_NEAR(box->WorldHalfExtents().x, 1.0f, kTolerance);
}

// [SECTION] Which collider a sweep reports

TEST_F(PhysicsTest, ReportsNearestWithinDistance) {
  // Added out of order, so the nearest is neither the first nor the last one registered. The one
  // at the side is nearer in height but three units off the path.
  AddBox("far", {0, -9});
  AddBox("near", {0, -3});
  AddBox("middle", {0, -6});
  AddBox("beside", {3, -1});
  EXPECT_EQ(FirstBelow(), "near");
  // The nearest top face is at -2.5 and is reached after exactly 2, so this limit just includes it
  // and 1.99 just leaves it out.
  EXPECT_EQ(FirstBelow(2.0f), "near");
  EXPECT_EQ(FirstBelow(1.99f), "");
}

TEST_F(PhysicsTest, SkipsWhatTheStartTouchesButFindsWhatLiesBehind) {
  // Covers y from -1 to 0 and therefore the start itself, yet the sweep must go on to what lies
  // below and not end here.
  AddBox("under the drill", {0, -0.5f}, {2, 1, 1});
  AddBox("just touching", {0.75f, 0}, {0.5f, 0.5f, 1});  // its left face is at x 0.5, the radius
  AddBox("next row", {0, -4});
  EXPECT_EQ(FirstBelow(), "next row");
  // A sweep never reports what an overlap at its start finds.
  EXPECT_EQ(Physics::OverlapSphere({0, 0, 0}, 0.5f).size(), 2u);
}

TEST_F(PhysicsTest, LayerMaskFilters) {
  // Three colliders at growing distances, 1.2, 3 and 5, each on a layer of its own, so the name
  // found tells which ones the mask let through.
  AddCircle("heal", {0, -2}, 0.3f, "Pickup");
  AddBox("wall", {0, -4}, {1, 1, 1}, "Edge");
  AddBox("block", {0, -6}, {1, 1, 1}, "Solid");
  // The nearest of them all, reached after 0.5. If its layer were taken modulo 32 or let through
  // by the full mask, it would win the last sweep.
  BoxCollider* offTable = AddBox("layer 40", {0, -1.5f}, {1, 1, 1});
  offTable->GetGameObject().SetLayer(40);
  EXPECT_EQ(FirstBelow(Physics::kInfinity, LayerMask::GetMask({"Solid", "Edge"})), "wall");
  EXPECT_EQ(FirstBelow(Physics::kInfinity, LayerMask::GetMask({"Solid"})), "block");
  EXPECT_EQ(FirstBelow(Physics::kInfinity, LayerMask::GetMask({"Pickup"})), "heal");
  EXPECT_EQ(FirstBelow(Physics::kInfinity, LayerMask::GetMask({"Trigger"})), "");
  EXPECT_EQ(FirstBelow(), "heal") << "a layer outside 0..31 is on no mask, not even everything";
}

TEST_F(PhysicsTest, OnlyEnabledCollidersOfLiveActiveObjectsCount) {
  struct Case {
    const char* name;
    // Plain function pointers suffice, as the lambdas capture nothing and get what they change as
    // arguments.
    void (*takeOut)(BoxCollider&, GameObject& parent);
    // Null for the cases that destroy something, since those cannot be undone.
    void (*putBack)(BoxCollider&, GameObject& parent);
  };
  const Case cases[] = {
      {"object inactive", [](BoxCollider& b, GameObject&) { b.GetGameObject().SetActive(false); },
       [](BoxCollider& b, GameObject&) { b.GetGameObject().SetActive(true); }},
      {"parent inactive", [](BoxCollider&, GameObject& p) { p.SetActive(false); },
       [](BoxCollider&, GameObject& p) { p.SetActive(true); }},
      {"collider disabled", [](BoxCollider& b, GameObject&) { b.SetEnabled(false); },
       [](BoxCollider& b, GameObject&) { b.SetEnabled(true); }},
      {"collider destroyed", [](BoxCollider& b, GameObject&) { Engine::Current().Destroy(&b); }, nullptr},
      {"object destroyed", [](BoxCollider& b, GameObject&) { Engine::Current().Destroy(&b.GetGameObject()); }, nullptr},
  };
  // Stays through all cases, so that a sweep past the removed box finds something and the answer
  // is not merely a miss.
  AddBox("behind", {0, -8});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameObject* parent = Engine::Current().CreateGameObject("parent");
    GameObject* object = Engine::Current().CreateGameObject("front", &parent->GetTransform());
    object->GetTransform().SetPosition({0, -3, 0});
    auto* box = object->AddComponent<BoxCollider>();
    // Makes sure the box is in the way to begin with. Otherwise finding the one behind it would
    // prove nothing.
    ASSERT_EQ(FirstBelow(), "front");
    c.takeOut(*box, *parent);
    EXPECT_EQ(FirstBelow(), "behind") << "at once, before the frame ends";
    // Overlaps must keep to the same rule as sweeps. This small circle lies in the middle of the
    // box.
    EXPECT_TRUE(Physics::OverlapSphere({0, -3, 0}, 0.1f).empty());
    if (c.putBack != nullptr) {
      c.putBack(*box, *parent);
      EXPECT_EQ(FirstBelow(), "front");
    }
    // Takes the child with it, whatever the case has left of it.
    Engine::Current().Destroy(parent);
    RunFrames(1);
    // Just the box behind remains registered, so no case leaves a collider behind in the world's
    // list.
    EXPECT_EQ(Engine::Current().Physics().ColliderCount(), 1);
  }
}

TEST_F(PhysicsTest, EqualDistancesGoToTheColliderRegisteredFirst) {
  // The drill exactly between two blocks of one row touches both tops at once.
  BoxCollider* left = AddBox("left", {-0.5f, -3});
  AddBox("right", {0.5f, -3});
  EXPECT_EQ(FirstBelow(), "left");
  // Disabling takes the collider out of the list and enabling adds it at the end, so the tie now
  // goes the other way.
  left->SetEnabled(false);
  left->SetEnabled(true);  // registers again, now after "right"
  EXPECT_EQ(FirstBelow(), "right");
}

TEST_F(PhysicsTest, SphereCastAllListsEveryHitNearestFirst) {
  // Lies around the start of the sweep, so it is left out here just as it is by a single sweep.
  AddBox("start", {0, 0});
  AddBox("far", {0, -9});
  AddBox("near", {0, -3});
  // Would be met after 19, beyond the limit of 10.
  AddBox("too far", {0, -20});
  // Covers x from 0 to 1 and so is met after 2 like the one called near. It was registered later
  // and must be listed after it.
  AddBox("tie", {0.5f, -3});
  const std::vector<RaycastHit> hits =
      Physics::SphereCastAll({0, 0, 0}, 0.5f, Vector3::Down(), 10.0f, LayerMask::kEverything);
  std::vector<std::string> names;
  for (const RaycastHit& hit : hits) names.push_back(hit.GetGameObject()->Name());
  EXPECT_EQ(names, (std::vector<std::string>{"near", "tie", "far"}));
  ASSERT_EQ(hits.size(), 3u);
  // From the top face at -8.5 less the radius, which also shows that the limit does not shorten
  // the distances.
  EXPECT_NEAR(hits[2].distance, 8.0f, kTolerance);
}

// Moves the world is not told of by a collider coming or going: each brings one into the
// way of a sweep that looked before.
TEST_F(PhysicsTest, AColliderIsFoundWhereItNowStands) {
  // The handles a case may change. The box hangs under parent, which hangs under holder; the
  // circle and the other object stand on their own.
  struct Scene {
    Transform* holder;
    Transform* parent;
    BoxCollider* box;
    CircleCollider* circle;
    Transform* other;
  };
  struct Case {
    const char* name;
    // Moves or resizes something without adding or removing a collider, so a world that keeps its
    // colliders sorted by place has to notice the change by other means.
    void (*change)(Scene&);
    const char* found;  // by the sweep down from the origin after the change
  };
  // The box starts at (3, -3), out of the way. Moves by -3 bring it under the origin. Scaling its
  // parent by 0.1 puts it at x 0.3, turning it by -45 degrees at (0, -4.24), and a width of 7
  // makes it reach from -0.5 to 6.5.
  const Case cases[] = {
      {"its object moved", [](Scene& s) { s.box->GetTransform().SetLocalPosition({0, -3, 0}); }, "box"},
      {"its parent moved", [](Scene& s) { s.parent->SetPosition({-3, 0, 0}); }, "box"},
      {"the top of its tree moved", [](Scene& s) { s.holder->SetLocalPosition({-3, 0, 0}); }, "box"},
      {"its parent narrowed", [](Scene& s) { s.parent->SetLocalScale({0.1f, 1, 1}); }, "box"},
      {"its parent turned", [](Scene& s) { s.parent->SetLocalRotation(Quaternion::Euler(0, 0, -45)); }, "box"},
      {"its shape moved", [](Scene& s) { s.box->SetCenter({-3, 0, 0}); }, "box"},
      {"its shape grew", [](Scene& s) { s.box->SetSize({7, 1, 1}); }, "box"},
      {"a disc grew", [](Scene& s) { s.circle->SetRadius(3.2f); }, "circle"},
      {"a disc's shape moved", [](Scene& s) { s.circle->SetCenter({-3, 2.5f, 0}); }, "circle"},
      {"it moved under a parent that then moved",
       [](Scene& s) {
         s.box->GetTransform().SetParent(s.other);
         // Without this sweep one sorting would cover both changes. With it the box is sorted
         // under its new parent first, and the move of that parent alone must be noticed.
         FirstBelow();  // sorted again after the move to the new parent
         s.other->SetPosition({-3, 0, 0});
       },
       "box"},
      {"its old parent moved after it left",
       [](Scene& s) {
         s.box->GetTransform().SetParent(s.other);
         // The box no longer hangs under this parent, so it stays at x 3 and the sweep still
         // passes it.
         s.parent->SetPosition({-3, 0, 0});
       },
       "behind"},
  };
  AddBox("behind", {0, -8});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Engine& engine = Engine::Current();
    GameObject* holder = engine.CreateGameObject("holder");
    GameObject* parent = engine.CreateGameObject("parent", &holder->GetTransform());
    GameObject* boxObject = engine.CreateGameObject("box", &parent->GetTransform());
    boxObject->GetTransform().SetLocalPosition({3, -3, 0});
    GameObject* circleObject = engine.CreateGameObject("circle");
    // At x 3 with a radius of 0.3 the disc is out of the way. Grown to 3.2 it reaches x -0.2 and
    // is met, and with its shape moved by (-3, 2.5) it lies at (0, -1.5).
    circleObject->GetTransform().SetPosition({3, -4, 0});
    GameObject* other = engine.CreateGameObject("other");
    Scene scene{&holder->GetTransform(), &parent->GetTransform(), boxObject->AddComponent<BoxCollider>(),
                circleObject->AddComponent<CircleCollider>(), &other->GetTransform()};
    scene.circle->SetRadius(0.3f);
    // Needed for more than its answer: the change that follows must meet a world that has already
    // looked its colliders up, or nothing outdated could show.
    ASSERT_EQ(FirstBelow(), "behind");  // the world has sorted its colliders by now
    c.change(scene);
    EXPECT_EQ(FirstBelow(), c.found);
    // Takes the parent and the box along.
    engine.Destroy(holder);
    engine.Destroy(circleObject);
    engine.Destroy(other);
    RunFrames(1);
  }
}

// [SECTION] The grid against every collider

// The queries' contract answered the slow way: every registered collider tested, in
// registration order.
struct EveryCollider {
  // The conditions under which a collider takes part at all: its layer is on the mask, and it and
  // its object are active.
  static bool Counts(const Collider& collider, int mask) {
    return LayerMask::Contains(mask, collider.Layer()) && collider.IsActiveAndEnabled();
  }
  static bool SphereCast(Vector3 origin, float radius, Vector3 direction, RaycastHit& hit, float maxDistance,
                         int mask) {
    // The single sweep is the front of the full list. As equal distances keep the registration
    // order there, this is also the collider that wins a tie.
    const std::vector<RaycastHit> all = SphereCastAll(origin, radius, direction, maxDistance, mask);
    if (all.empty()) return false;
    hit = all.front();
    return true;
  }
  static std::vector<RaycastHit> SphereCastAll(Vector3 origin, float radius, Vector3 direction, float maxDistance,
                                               int mask) {
    std::vector<RaycastHit> hits;
    const Vector2 planar = direction.XY();
    const float length = planar.Magnitude();
    // Written as a negation so that a length that is no number ends here as well, not just one
    // near zero.
    if (!(length > 1e-6f)) return hits;
    const Vector2 unit = planar / length;
    // A negative radius counts as zero, so the sweep becomes a ray.
    const float radiusWorld = std::max(radius, 0.0f);
    for (Collider* collider : Engine::Current().Physics().Colliders()) {
      SweepContact contact;
      if (!Counts(*collider, mask) || !collider->SweepCircle(origin.XY(), unit, radiusWorld, contact)) continue;
      // Again a negation: a distance that is no number is dropped. That also keeps such values out
      // of the sort, whose comparison would not be a valid order with them. A distance equal to
      // the limit stays.
      if (!(contact.distance <= maxDistance)) continue;
      RaycastHit hit;
      hit.collider = collider;
      hit.point = {contact.point.x, contact.point.y, origin.z};
      hit.normal = {contact.normal.x, contact.normal.y, 0.0f};
      hit.distance = contact.distance;
      hits.push_back(hit);
    }
    // The sort must be stable. The hits were gathered in registration order, and that order is
    // what decides between equal distances.
    std::stable_sort(hits.begin(), hits.end(),
                     [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
    return hits;
  }
  static std::vector<Collider*> OverlapSphere(Vector3 centre, float radius, int mask) {
    std::vector<Collider*> found;
    for (Collider* collider : Engine::Current().Physics().Colliders()) {
      // The list comes out in registration order, and the test compares it as a sequence, so the
      // grid must return the same colliders in the same order.
      if (Counts(*collider, mask) && collider->OverlapsCircle(centre.XY(), std::max(radius, 0.0f))) {
        found.push_back(collider);
      }
    }
    return found;
  }
};

// Same collider, same contact, to the last bit (a collider at a place that is no number
// has a contact that is none either).
bool Same(float a, float b) { return a == b || (std::isnan(a) && std::isnan(b)); }
bool Same(Vector3 a, Vector3 b) { return Same(a.x, b.x) && Same(a.y, b.y) && Same(a.z, b.z); }
// Returns a result with a message instead of a bool, so that a failure names both colliders and
// their distances.
testing::AssertionResult SameHit(const RaycastHit& grid, const RaycastHit& every) {
  if (grid.collider == every.collider && Same(grid.distance, every.distance) && Same(grid.point, every.point) &&
      Same(grid.normal, every.normal)) {
    return testing::AssertionSuccess();
  }
  // A hit without a collider has no object to ask for a name.
  const auto name = [](const RaycastHit& hit) {
    return hit.collider != nullptr ? hit.collider->GetGameObject().Name() : std::string("none");
  };
  return testing::AssertionFailure() << "grid found " << name(grid) << " at " << grid.distance
                                     << ", every collider " << name(every) << " at " << every.distance;
}

// A shaft of rows of blocks, wall pieces and pickups under moving parents, some stacked
// on one another so that sweeps meet them at the same distance, a few far away; between
// rounds of random sweeps and overlaps the world is moved, resized, switched, re-parented,
// destroyed and added to. Every answer must be the one a test of every collider gives.
TEST_F(PhysicsTest, TheGridAnswersAsATestOfEveryColliderDoes) {
  // A fixed seed makes each run build the same world and ask the same questions, so a failing
  // round and query number can be found again.
  SeededRandom random(20261222);
  const int layers[] = {LayerMask::NameToLayer("Solid"), LayerMask::NameToLayer("Edge"),
                        LayerMask::NameToLayer("Pickup"), LayerMask::NameToLayer("Trigger")};
  // The third mask holds two layers and the first all of them, so queries range from wide to
  // narrow filters.
  const int masks[] = {LayerMask::kEverything, LayerMask::GetMask({"Solid"}), LayerMask::GetMask({"Solid", "Edge"}),
                       LayerMask::GetMask({"Pickup"}), LayerMask::GetMask({"Trigger"})};
  std::vector<GameObject*> rows;
  // A Ref tells when its collider is gone. Rows and circles are kept as plain pointers, because
  // the loop below never destroys them.
  std::vector<Ref<BoxCollider>> boxes;  // some are destroyed on the way
  std::vector<CircleCollider*> circles;
  const auto addRow = [&](float y) {
    GameObject* row = Engine::Current().CreateGameObject("row");
    row->GetTransform().SetPosition({0, y, 0});
    rows.push_back(row);
    for (int column = -3; column <= 3; ++column) {
      // The upper end is not included: 0 leaves a gap, 1 and 2 give a unit box, 3 a thin tall one,
      // 4 and 5 a circle.
      const int kind = random.Range(0, 6);
      if (kind == 0) continue;
      GameObject* object = Engine::Current().CreateGameObject("cell", &row->GetTransform());
      // Columns lie 1.1 apart, which leaves a gap of 0.1 between unit boxes that a thin sweep can
      // pass through.
      object->GetTransform().SetLocalPosition({static_cast<float>(column) * 1.1f, 0, 0});
      object->SetLayer(layers[random.Range(0, 4)]);
      if (kind <= 3) {
        auto* box = object->AddComponent<BoxCollider>();
        // Up to 3 high where rows are 1 apart, so a wall piece reaches into neighbouring rows and
        // into more than one place in a sorted structure.
        box->SetSize(kind == 3 ? Vector3{0.2f, random.Range(1.0f, 3.0f), 1} : Vector3{1, 1, 1});
        boxes.emplace_back(box);
        // A twin in the same place: sweeps meet both at one distance.
        if (random.Range(0, 4) == 0) {
          auto* twin = Engine::Current().CreateGameObject("twin", &row->GetTransform())->AddComponent<BoxCollider>();
          twin->GetTransform().SetLocalPosition(object->GetTransform().LocalPosition());
          // Same layer and size as the original, so a mask lets both through or neither, and the
          // tie is kept.
          twin->GetGameObject().SetLayer(object->Layer());
          twin->SetSize(box->Size());
          boxes.emplace_back(twin);
        }
      } else {
        auto* circle = object->AddComponent<CircleCollider>();
        circle->SetRadius(random.Range(0.1f, 0.6f));
        // An offset from the object's place, so the circle is not simply where its transform is.
        circle->SetCenter({random.Range(-0.2f, 0.2f), random.Range(-0.2f, 0.2f), 0});
        circles.push_back(circle);
      }
    }
  };
  // Sixty rows from y 0 down to -59, a height the queries below cover with some room at both ends.
  for (int row = 0; row < 60; ++row) addRow(-static_cast<float>(row) * 1.0f);
  // A wide goal line, one far out and one nowhere at all.
  AddBox("goal", {0, -62}, {14, 0.34f, 1}, "Edge");
  // Far beyond the other colliders, so a structure that covered the whole span evenly would be
  // nearly empty.
  AddBox("far", {0, -4000}, {1, 1, 1});
  // Its place is no number, so no comparison with it holds. It must neither upset the sorting of
  // the others nor be answered differently by the two ways.
  AddBox("nowhere", {std::numeric_limits<float>::quiet_NaN(), 0, 0});

  const auto randomDirection = [&] {
    // Down has two of the six numbers, so it comes up twice as often as the other directions. The
    // last one is a free direction of any length up to the corners of a square.
    switch (random.Range(0, 6)) {
      case 0:
      case 1: return Vector3::Down();
      case 2: return Vector3{-1, 0, 0};
      case 3: return Vector3{1, 0, 0};
      case 4: return Vector3::Up();
      default: return Vector3{random.Range(-1.0f, 1.0f), random.Range(-1.0f, 1.0f), 0};
    }
  };
  const auto randomDistance = [&] {
    // The odd limits get a turn too: none, zero and a negative one. The last two of five numbers
    // fall to the ordinary range up to 20.
    switch (random.Range(0, 5)) {
      case 0: return Physics::kInfinity;
      case 1: return 0.0f;
      case 2: return -1.0f;
      default: return random.Range(0.0f, 20.0f);
    }
  };
  int hitsSeen = 0;
  int tiesSeen = 0;
  for (int round = 0; round < 200; ++round) {
    for (int query = 0; query < 25; ++query) {
      SCOPED_TRACE("round " + std::to_string(round) + ", query " + std::to_string(query));
      // On a column, between two, or anywhere; at a row's height or between rows.
      const float x = random.Range(0, 3) == 0 ? static_cast<float>(random.Range(-3, 4)) * 1.1f
                                              : random.Range(-5.0f, 5.0f);
      // The height runs from above the first row to below the goal line, so some sweeps start
      // outside the shaft.
      const Vector3 origin{x, random.Range(-64.0f, 2.0f), random.Range(-1.0f, 1.0f)};
      // One in eight is a ray, where touching edges and ties behave most strictly.
      const float radius = random.Range(0, 8) == 0 ? 0.0f : random.Range(0.05f, 1.2f);
      const Vector3 direction = randomDirection();
      const float distance = randomDistance();
      const int mask = masks[random.Range(0, 5)];

      RaycastHit gridHit;
      RaycastHit everyHit;
      const bool gridFound = Physics::SphereCast(origin, radius, direction, gridHit, distance, mask);
      const bool everyFound = EveryCollider::SphereCast(origin, radius, direction, everyHit, distance, mask);
      // An assertion, since the hits compared next are only filled in when both found something.
      ASSERT_EQ(gridFound, everyFound);
      if (gridFound) {
        // Counts real hits, so the check at the end can tell a thorough run from one where both
        // sides mostly agreed on finding nothing.
        ++hitsSeen;
        EXPECT_TRUE(SameHit(gridHit, everyHit));
      }

      const std::vector<RaycastHit> gridAll = Physics::SphereCastAll(origin, radius, direction, distance, mask);
      const std::vector<RaycastHit> everyAll = EveryCollider::SphereCastAll(origin, radius, direction, distance, mask);
      ASSERT_EQ(gridAll.size(), everyAll.size());
      for (std::size_t i = 0; i < gridAll.size(); ++i) {
        EXPECT_TRUE(SameHit(gridAll[i], everyAll[i])) << "hit " << i;
        // Counts neighbours in the sorted list with exactly the same distance, the places where a
        // wrong order between equal hits would show.
        if (i > 0 && everyAll[i].distance == everyAll[i - 1].distance) ++tiesSeen;
      }

      EXPECT_EQ(Physics::OverlapSphere(origin, radius, mask), EveryCollider::OverlapSphere(origin, radius, mask));
    }

    // One change between rounds, so that a round may follow a lone move or resize.
    std::erase_if(boxes, [](const Ref<BoxCollider>& box) { return !box; });
    // The size is the upper end that is not included, so the index stays within the list.
    // Destroyed boxes were removed just before, which is why the list can be indexed without
    // asking the Ref.
    BoxCollider& box = *boxes[static_cast<std::size_t>(random.Range(0, static_cast<int>(boxes.size())))];
    CircleCollider& circle = *circles[static_cast<std::size_t>(random.Range(0, static_cast<int>(circles.size())))];
    Transform& row = rows[static_cast<std::size_t>(random.Range(0, static_cast<int>(rows.size())))]->GetTransform();
    // One of eleven changes: 0 to 9 each have a case, and 10 falls to the default, which destroys
    // a box or adds a row.
    switch (random.Range(0, 11)) {
      // Moves a whole row at once through its parent, so the colliders move without their own
      // transforms being set.
      case 0: row.SetPosition(row.Position() + Vector3{0, random.Range(-3.0f, 3.0f), 0}); break;
      case 1: box.GetTransform().SetLocalPosition({random.Range(-4.0f, 4.0f), random.Range(-1.0f, 1.0f), 0}); break;
      case 2: row.SetLocalScale({random.Range(0.5f, 1.5f), random.Range(0.5f, 1.5f), 1}); break;
      case 3: row.SetLocalRotation(Quaternion::Euler(0, 0, random.Range(-90.0f, 90.0f))); break;
      case 4: box.SetSize({random.Range(0.2f, 2.0f), random.Range(0.2f, 4.0f), 1}); break;
      case 5: circle.SetRadius(random.Range(0.1f, 1.5f)); break;
      case 6: box.GetGameObject().SetActive(!box.GetGameObject().ActiveSelf()); break;
      case 7: circle.SetEnabled(!circle.Enabled()); break;
      // Boxes are only ever hung under rows, and a box that is destroyed therefore takes no circle
      // with it.
      case 8: box.GetTransform().SetParent(&row, random.Range(0, 2) == 0); break;
      case 9: box.GetGameObject().SetLayer(layers[random.Range(0, 4)]); break;
      default:
        if (random.Range(0, 2) == 0) {
          Engine::Current().Destroy(&box.GetGameObject());  // still registered until the frame ends
        } else {
          addRow(random.Range(-64.0f, 0.0f));
        }
        break;
    }
    // A frame after every sixteenth round. In between, destroyed colliders stay registered and the
    // queries have to skip them by themselves.
    if (round % 16 == 15) RunFrames(1);
  }
  // The sweeps must have found things, and met equal distances, to have tested anything.
  EXPECT_GT(hitsSeen, 1000);
  EXPECT_GT(tiesSeen, 50);
}

// [SECTION] Overlap

TEST_F(PhysicsTest, OverlapCountsTouching) {
  // Touching counts as overlapping, so the cases come in pairs: one where the shapes just meet and
  // one slightly short of it.
  struct Case {
    const char* name;
    Vector3 centre;
    float radius;
    bool boxFound;
    bool circleFound;
  };
  // Box of 2 x 2 at (0, 0); circle of radius 1 at (5, 0).
  const Case cases[] = {
      {"inside the box", {0.2f, 0.3f}, 0.1f, true, false},
      {"touching the box's face", {2, 0}, 1.0f, true, false},
      {"short of the box's face", {2, 0}, 0.999f, false, false},
      {"touching the box's corner", {1.75f, 2.0f}, 1.25f, true, false},
      {"near the corner, not touching", {1.75f, 2.0f}, 1.24f, false, false},
      {"touching the circle", {3, 0}, 1.0f, false, true},
      {"short of the circle", {5, 1.6f}, 0.59f, false, false},
      {"radius below zero is a point", {4.5f, 0}, -1.0f, false, true},
      {"large enough for both", {2.5f, 0}, 2.0f, true, true},
  };
  // The box is registered first, and results come in that order, which the expected names below
  // follow.
  AddBox("box", {0, 0}, {2, 2, 1});
  AddCircle("circle", {5, 0}, 1.0f);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<Collider*> found = Physics::OverlapSphere(c.centre, c.radius);
    std::vector<std::string> names;
    for (Collider* collider : found) names.push_back(collider->GetGameObject().Name());
    std::vector<std::string> expected;
    if (c.boxFound) expected.push_back("box");
    if (c.circleFound) expected.push_back("circle");
    EXPECT_EQ(names, expected);
  }
  // The circle at this very place is on the Pickup layer, so it is the mask alone that keeps it
  // out.
  EXPECT_TRUE(Physics::OverlapSphere({5, 0, 0}, 1.0f, LayerMask::GetMask({"Solid"})).empty());
}

}  // namespace
}  // namespace deepdrill::platform
