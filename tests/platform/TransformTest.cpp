// Rotations and transforms: world values through rotated, scaled parents; hierarchy edits.

#include <gtest/gtest.h>

#include <vector>

#include "EngineFixture.h"
#include "platform/Math.h"
#include "platform/Transform.h"

namespace deepdrill::platform {
namespace {

// Checks quaternions on their own, then transforms in a hierarchy of objects made by the engine
// fixture. World values are compared with results worked out by hand through rotated and scaled
// parents, and edits of the hierarchy are checked through parents, children and sibling order.
// This helper compares each component to within 1e-4, since rotations leave small float errors.
// The batch test compares exactly instead.
void ExpectNear(Vector3 actual, Vector3 expected, const std::string& what) {
  EXPECT_NEAR(actual.x, expected.x, 1e-4f) << what;
  EXPECT_NEAR(actual.y, expected.y, 1e-4f) << what;
  EXPECT_NEAR(actual.z, expected.z, 1e-4f) << what;
}

TEST(QuaternionTest, EulerTurnsAboutEachAxisCounterClockwise) {
  struct Case {
    Vector3 eulerDeg, input, expected;
  };
  const Case cases[] = {
      {{0, 0, 90}, {1, 0, 0}, {0, 1, 0}},
      {{0, 0, -90}, {1, 0, 0}, {0, -1, 0}},
      {{0, 0, 180}, {0, 1, 0}, {0, -1, 0}},
      {{90, 0, 0}, {0, 1, 0}, {0, 0, 1}},
      {{0, 90, 0}, {0, 0, 1}, {1, 0, 0}},
  };
  for (const Case& c : cases) {
    // The table shows the handedness: a quarter turn about z takes x to y, about x takes y to z,
    // and about y takes z to x.
    ExpectNear(Quaternion::Euler(c.eulerDeg) * c.input, c.expected,
               "euler " + std::to_string(c.eulerDeg.x) + "," + std::to_string(c.eulerDeg.y) + "," +
                   std::to_string(c.eulerDeg.z));
  }
}

TEST(QuaternionTest, InverseUndoesAndZDegreesReadsBack) {
  const Quaternion q = Quaternion::Euler(0, 0, 30);
  ExpectNear(q.Inverse() * (q * Vector3{2, 3, 4}), {2, 3, 4}, "inverse");
  EXPECT_NEAR(q.ZDegrees(), 30.0f, 1e-4f);
  EXPECT_NEAR((q * q).ZDegrees(), 60.0f, 1e-4f);
  // Halfway between no turn and 90 degrees is 45 by symmetry, even when the components are blended
  // linearly.
  EXPECT_NEAR(Quaternion::Lerp(Quaternion::Identity(), Quaternion::Euler(0, 0, 90), 0.5f).ZDegrees(), 45.0f, 1e-3f);
}

class TransformTest : public test::EngineFixture {};

TEST_F(TransformTest, WorldPositionGoesThroughARotatedScaledParent) {
  GameObject* parent = Make("parent");
  Transform& p = parent->GetTransform();
  p.SetLocalPosition({10, 0, 0});
  p.SetLocalRotation(Quaternion::Euler(0, 0, 90));
  p.SetLocalScale({2, 2, 1});
  Transform& c = Make("child", parent)->GetTransform();
  c.SetLocalPosition({1, 0, 0});

  // Scale comes first, then rotation, then translation: (1, 0) doubles to (2, 0), turns to (0, 2)
  // and moves by the parent's (10, 0) to (10, 2).
  ExpectNear(c.Position(), {10, 2, 0}, "child world position");
  ExpectNear(c.LossyScale(), {2, 2, 1}, "lossy scale");
  EXPECT_NEAR(c.Rotation().ZDegrees(), 90.0f, 1e-4f);
  ExpectNear(p.InverseTransformPoint(c.Position()), {1, 0, 0}, "back to local");

  c.SetPosition({10, -4, 0});
  // The same steps undone: (10, -4) less the parent's position is (0, -4), turning back by 90
  // degrees gives (-4, 0), and halving gives (-2, 0).
  ExpectNear(c.LocalPosition(), {-2, 0, 0}, "local from a world position");
}

// Callers that take many points at once (keeping texts on the screen) must land exactly
// where one point at a time lands: a run plays the same either way.
TEST_F(TransformTest, ManyPointsAtOnceLandWhereEachAloneDoes) {
  GameObject* root = Make("root");
  root->GetTransform().SetLocalPosition({0.3f, -7.1f, 2.0f});
  root->GetTransform().SetLocalRotation(Quaternion::Euler(0.02f, -0.03f, 33.0f));
  GameObject* middle = Make("middle", root);
  // A mirrored, uneven scale between two rotations makes the result depend on the order of the
  // float operations, so a batch path that combined them differently would probably show.
  middle->GetTransform().SetLocalScale({-1.5f, 0.7f, 1.0f});
  middle->GetTransform().SetLocalPosition({-0.01f, 0.0f, 0.0f});
  GameObject* leaf = Make("leaf", middle);
  leaf->GetTransform().SetLocalRotation(Quaternion::Euler(0, 0, -71.0f));
  leaf->GetTransform().SetLocalScale({0.37f, 0.37f, 1.0f});
  leaf->GetTransform().SetLocalPosition({1.0f / 3.0f, 0.1f, -0.2f});
  const std::vector<Vector3> locals = {{0, 0, 0}, {-0.55f, 0.0f, 0.0f}, {1e-3f, -2.25f, 0.0f}, {123.4f, 5.6f, -7.8f}};
  // Covers points passing through one, two and three levels of transforms.
  for (const GameObject* from : {root, middle, leaf}) {
    std::vector<Vector3> batch = locals;
    from->GetTransform().TransformPoints(batch);
    for (std::size_t i = 0; i < locals.size(); ++i) {
      const Vector3 alone = from->GetTransform().TransformPoint(locals[i]);
      // Compared without tolerance on purpose, as a difference in the last bit already breaks the
      // rule stated above.
      EXPECT_EQ(batch[i], alone) << from->Name() << " point " << i;
    }
  }
}

TEST_F(TransformTest, SetParentKeepsWorldValuesOrLocalValues) {
  GameObject* parent = Make("parent");
  parent->GetTransform().SetLocalPosition({5, 5, 0});
  parent->GetTransform().SetLocalScale({2, 2, 2});
  parent->GetTransform().SetLocalRotation(Quaternion::Euler(0, 0, 45));

  Transform& kept = Make("kept")->GetTransform();
  kept.SetLocalPosition({1, 2, 3});
  // With true, the local values are recomputed to cancel the parent's. Its scale of 2 leaves this
  // object a local scale of 0.5 and a world scale of 1.
  kept.SetParent(&parent->GetTransform(), true);
  ExpectNear(kept.Position(), {1, 2, 3}, "world position kept");
  ExpectNear(kept.LossyScale(), {1, 1, 1}, "world scale kept");
  EXPECT_NEAR(kept.Rotation().ZDegrees(), 0.0f, 1e-4f);

  Transform& local = Make("local")->GetTransform();
  local.SetLocalPosition({1, 0, 0});
  // With false, the local values stay and the object moves in the world, here to about (6.41,
  // 6.41, 0).
  local.SetParent(&parent->GetTransform(), false);
  ExpectNear(local.LocalPosition(), {1, 0, 0}, "local position kept");
}

TEST_F(TransformTest, ParentCycleIsRefused) {
  GameObject* a = Make("a");
  GameObject* b = Make("b", a);
  // b already hangs below a, so accepting this would close a loop that a walk up the parents could
  // never leave. The call must leave both links untouched.
  a->GetTransform().SetParent(&b->GetTransform());
  EXPECT_EQ(a->GetTransform().Parent(), nullptr);
  EXPECT_EQ(b->GetTransform().Parent(), &a->GetTransform());
}

TEST_F(TransformTest, FindWalksAPathAndSiblingIndexReorders) {
  GameObject* root = Make("root");
  GameObject* panel = Make("Panel", root);
  GameObject* first = Make("First", panel);
  GameObject* second = Make("Second", panel);
  GameObject* third = Make("Third", panel);
  EXPECT_EQ(root->GetTransform().Find("Panel/Second"), &second->GetTransform());
  EXPECT_EQ(root->GetTransform().Find("Panel/Missing"), nullptr);
  EXPECT_EQ(root->GetTransform().Find("Second"), nullptr) << "only direct children by name";

  // The order becomes Third, First, Second, which puts First at index 1. Moving First to the end
  // then gives Third, Second, First.
  third->GetTransform().SetAsFirstSibling();
  EXPECT_EQ(panel->GetTransform().GetChild(0), &third->GetTransform());
  EXPECT_EQ(first->GetTransform().GetSiblingIndex(), 1);
  first->GetTransform().SetAsLastSibling();
  EXPECT_EQ(panel->GetTransform().GetChild(2), &first->GetTransform());
  // An index past the last child gives nullptr.
  EXPECT_EQ(panel->GetTransform().GetChild(3), nullptr);
  // First is a grandchild of root, so the check goes up the whole chain of parents and not just
  // one step.
  EXPECT_TRUE(first->GetTransform().IsChildOf(root->GetTransform()));
  EXPECT_FALSE(root->GetTransform().IsChildOf(first->GetTransform()));
}

}  // namespace
}  // namespace deepdrill::platform
