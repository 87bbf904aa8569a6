// Skeleton and SkeletonData: bone chains, skins, setup pose and the checks on rig data.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LogCapture.h"
#include "SkeletonTestRig.h"
#include "platform/Math.h"
#include "platform/Skeleton.h"
#include "platform/SkeletonData.h"

namespace deepdrill::platform {
namespace {

using test::MakeTestRig;

// These tests build a fresh rig with MakeTestRig, pose it through a Skeleton or edit its
// SkeletonData directly, and compare the outcome with values worked out by hand. Poses are written
// straight into bones and slots, and a bone's world transform is read after UpdateWorldTransform
// has run. Raw indices follow the rig's order of addition: bones root 0, arm 1, hand 2, and slots
// hand 0, body 1, tail 2. Tests that count log lines create their LogCapture before the calls that
// log.
void ExpectPoint(Vector2 actual, Vector2 expected, const std::string& what) {
  // A quarter turn in float leaves a tiny cosine instead of zero, so exact comparison would fail
  // on correct transforms.
  EXPECT_NEAR(actual.x, expected.x, 1e-5f) << what;
  EXPECT_NEAR(actual.y, expected.y, 1e-5f) << what;
}

TEST(SkeletonTest, WorldTransformsFollowTheBoneChain) {
  struct Case {
    const char* name;
    float rootX, rootRotationDeg, armRotationDeg, handScaleX;
    Vector2 handOrigin;  // the hand bone's origin in skeleton space
    Vector2 handTip;     // hand-space (1, 0)
  };
  // The arm points up from (1, 0); the hand sits one unit along it, stretched twice.
  const Case cases[] = {
      {"setup", 0, 0, 90, 2, {1, 1}, {1, 3}},
      {"root turned", 0, 90, 90, 2, {-1, 1}, {-3, 1}},
      {"root moved", 2, 0, 90, 2, {3, 1}, {3, 3}},
      {"arm straight", 0, 0, 0, 2, {2, 0}, {4, 0}},
      {"hand unstretched", 0, 0, 90, 1, {1, 1}, {1, 2}},
  };
  // Take "root turned": the arm's origin (1, 0) turns to (0, 1), and root and arm together turn by
  // 180°. The hand, one unit along the arm, lands at (-1, 1), and its doubled unit reaches (-3,
  // 1).
  for (const Case& c : cases) {
    Skeleton skeleton(MakeTestRig());
    SkeletonBone& root = *skeleton.FindBone("root");
    root.x = c.rootX;
    root.rotationDeg = c.rootRotationDeg;
    skeleton.FindBone("arm")->rotationDeg = c.armRotationDeg;
    skeleton.FindBone("hand")->scaleX = c.handScaleX;
    // The fields set above are relative to the parent bone; this call carries them down the chain
    // into world, so it must come before the read.
    skeleton.UpdateWorldTransform();
    const Affine2D& hand = skeleton.FindBone("hand")->world;
    ExpectPoint(hand.Apply({0, 0}), c.handOrigin, std::string(c.name) + " origin");
    ExpectPoint(hand.Apply({1, 0}), c.handTip, std::string(c.name) + " tip");
  }
}

TEST(SkeletonTest, SkinsChangePaletteAndShapesAndUnknownSkinsChangeNothing) {
  LogCapture logs;
  Skeleton skeleton(MakeTestRig());
  const int body = skeleton.Data().FindSlot("body");
  EXPECT_EQ(skeleton.SkinName(), "");
  EXPECT_EQ(skeleton.Slots()[body].attachment->shape.fill, test::kRed);

  ASSERT_TRUE(skeleton.SetSkin("0"));
  // Skin "0" holds just a palette entry, so the body turns yellow while keeping the rig's
  // rectangle.
  EXPECT_EQ(skeleton.Slots()[body].color, test::kYellow) << "the palette shows at once";
  EXPECT_EQ(skeleton.Slots()[body].attachment->shape.kind, ShapeKind::Rectangle);
  EXPECT_TRUE(skeleton.Accessories().empty());

  // Going straight from "0" to "1" shows that the earlier skin's yellow does not linger.
  ASSERT_TRUE(skeleton.SetSkin("1"));
  EXPECT_EQ(skeleton.Slots()[body].color, Color::White()) << "skin 1 has no palette entry for the body";
  EXPECT_EQ(skeleton.Slots()[body].attachment->shape.kind, ShapeKind::Circle) << "the skin's own body";
  EXPECT_EQ(skeleton.Slots()[skeleton.Data().FindSlot("hand")].attachment->name, "fist")
      << "slots the skin does not replace keep the rig's attachment";
  ASSERT_EQ(skeleton.Accessories().size(), 1u);
  EXPECT_EQ(skeleton.Accessories()[0].attachment.name, "crown");

  // A refused name returns false and leaves skin "1" fully in place, with one line quoting the
  // name.
  EXPECT_FALSE(skeleton.SetSkin("16"));
  EXPECT_EQ(skeleton.SkinName(), "1");
  EXPECT_EQ(skeleton.Slots()[body].attachment->shape.kind, ShapeKind::Circle);
  EXPECT_EQ(logs.Count("'16'"), 1);
}

TEST(SkeletonTest, SetupPoseRestoresBonesAndSlotsSeparately) {
  Skeleton skeleton(MakeTestRig());
  skeleton.SetSkin("1");
  const int body = skeleton.Data().FindSlot("body");
  // This reference is read again after the reset, so the reset has to write into the existing
  // bones and not rebuild the list.
  SkeletonBone& arm = *skeleton.FindBone("arm");
  arm.rotationDeg = 10.0f;
  arm.y = 4.0f;
  skeleton.Slots()[body].color = test::kBlue;
  // Skin "1" has no "body_hurt", so this one comes from the rig and differs from what the reset
  // must bring back.
  skeleton.SetAttachment(body, "body_hurt");
  ASSERT_EQ(skeleton.Slots()[body].attachment->name, "body_hurt");

  skeleton.SetBonesToSetupPose();
  EXPECT_EQ(arm.rotationDeg, 90.0f);
  EXPECT_EQ(arm.y, 0.0f);
  EXPECT_EQ(skeleton.Slots()[body].color, test::kBlue) << "bones alone";

  // The setup name "body" is resolved again through the current skin, which gives skin "1"'s
  // circle and not the rig's red rectangle.
  skeleton.SetSlotsToSetupPose();
  EXPECT_EQ(skeleton.Slots()[body].color, Color::White());
  ASSERT_NE(skeleton.Slots()[body].attachment, nullptr);
  EXPECT_EQ(skeleton.Slots()[body].attachment->shape.kind, ShapeKind::Circle) << "setup attachment via the skin";
}

TEST(SkeletonTest, AttachmentsResolveSkinFirstAndUnknownNamesEmptyTheSlot) {
  Skeleton skeleton(MakeTestRig());
  const int body = skeleton.Data().FindSlot("body");
  skeleton.SetSkin("1");
  EXPECT_EQ(skeleton.GetAttachment(body, "body")->shape.kind, ShapeKind::Circle);
  EXPECT_EQ(skeleton.GetAttachment(body, "body_hurt")->shape.fill, test::kPurple) << "falls back to the rig";
  // Names are looked up per slot: "fist" exists, but on the hand.
  EXPECT_EQ(skeleton.GetAttachment(body, "fist"), nullptr) << "another slot's attachment";
  EXPECT_EQ(skeleton.GetAttachment(99, "body"), nullptr);
  skeleton.SetAttachment(body, "nothing");
  EXPECT_EQ(skeleton.Slots()[body].attachment, nullptr);
  skeleton.SetAttachment(-1, "body");  // ignored
  // Skin "2" brings no attachments, so "body" now resolves to the rig's red one, and the slot
  // emptied above can be filled again.
  skeleton.SetSkin("2");
  skeleton.SetAttachment(body, "body");
  EXPECT_EQ(skeleton.Slots()[body].attachment->shape.fill, test::kRed);
}

TEST(SkeletonDataTest, DrawOrderSortsByOrderThenAddition) {
  auto data = MakeTestRig();
  // This slot ties with the body at order 0 and was added later (index 3 against 1), so it must
  // come directly after it.
  data->AddSlot({.name = "second body", .bone = 0, .drawOrder = 0});
  std::vector<std::string> names;
  for (const int slot : data->DrawOrder()) names.push_back(data->Slots()[slot].name);
  EXPECT_EQ(names, (std::vector<std::string>{"tail", "body", "second body", "hand"}));
}

TEST(SkeletonDataTest, BadEntriesAreRefusedWithALogLine) {
  LogCapture logs;
  auto data = MakeTestRig();
  const std::size_t bones = data->Bones().size();
  // The rig has bones 0 to 2, so 7 names no parent. Parents must be added first, which gives them
  // lower indices than their children.
  EXPECT_EQ(data->AddBone({.name = "late", .parent = 7}), -1) << "parent not yet added";
  EXPECT_EQ(data->AddBone({.name = "arm"}), -1) << "repeated name";
  EXPECT_EQ(data->AddBone({.name = ""}), -1);
  EXPECT_EQ(data->Bones().size(), bones);
  EXPECT_EQ(data->AddSlot({.name = "loose", .bone = 42}), -1);
  EXPECT_FALSE(data->AddAttachment(0, {"fist", {}, {}})) << "the slot already has one of that name";
  EXPECT_FALSE(data->AddAttachment(9, {"x", {}, {}}));
  EXPECT_FALSE(data->AddSkin({.name = "0"}));
  EXPECT_FALSE(data->AddAnimation({.name = "wave"}));

  // A skin with a bad entry is still accepted: the colour for slot 9 is dropped and the one for
  // slot 1 stays.
  ASSERT_TRUE(data->AddSkin({.name = "odd", .colors = {{9, test::kRed}, {1, test::kBlue}}}));
  EXPECT_EQ(data->FindSkin("odd")->colors.size(), 1u) << "only the entry on a real slot stays";
  // The track on bone 5 and the colours on slot 3 are dropped, as the last valid index of both
  // lists is 2. The negative duration becomes 0.
  ASSERT_TRUE(data->AddAnimation({.name = "odd",
                                  .durationSec = -2.0f,
                                  .bones = {{5, BoneProperty::Rotate, {}}, {1, BoneProperty::Rotate, {}}},
                                  .colors = {{3, {}}}}));
  const SkeletonAnimationData* odd = data->FindAnimation("odd");
  EXPECT_EQ(odd->bones.size(), 1u);
  EXPECT_TRUE(odd->colors.empty());
  EXPECT_EQ(odd->durationSec, 0.0f);
  // Eight refused calls, one skin colour, one bone track and one colour track make 11, so raising
  // the negative duration to 0 adds no warning.
  EXPECT_EQ(logs.Count(LogLevel::Warning), 11) << "one line for each refusal and each dropped entry";
}

TEST(SkeletonDataTest, KeysAreKeptInTimeOrder) {
  auto data = MakeTestRig();
  // The keys go in at 1, 0 and 0.5 seconds and must come back sorted by time.
  ASSERT_TRUE(data->AddAnimation(
      {.name = "shuffled", .durationSec = 1.0f, .bones = {{1, BoneProperty::Rotate, {{1.0f, 3.0f}, {0.0f, 1.0f}, {0.5f, 2.0f}}}}}));
  std::vector<float> times;
  for (const BoneKey& key : data->FindAnimation("shuffled")->bones[0].keys) times.push_back(key.timeSec);
  EXPECT_EQ(times, (std::vector<float>{0.0f, 0.5f, 1.0f}));
}

TEST(SkeletonTest, AnEmptyRigIsHarmless) {
  // Without data, lookups give null, the pose calls have nothing to work on, and the setup colour
  // of a slot that does not exist is white.
  Skeleton skeleton(nullptr);
  EXPECT_TRUE(skeleton.Bones().empty());
  EXPECT_EQ(skeleton.FindBone("root"), nullptr);
  EXPECT_EQ(skeleton.FindAnimation("wave"), nullptr);
  skeleton.SetToSetupPose();
  skeleton.UpdateWorldTransform();
  EXPECT_EQ(skeleton.SetupColor(0), Color::White());
}

}  // namespace
}  // namespace deepdrill::platform
