// The drill's rig and animator: skins, animations the clips start, every trigger from the
// states it is set in, and the two events play depends on.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "EngineFixture.h"
#include "catalogue/SkinCV.h"
#include "platform/Affine2D.h"
#include "platform/Animator.h"
#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/SkeletonAnimation.h"
#include "platform/SkeletonAnimationState.h"
#include "scenes/DrillRig.h"

namespace deepdrill {
namespace {

using platform::Color;

// Counts the two events the character takes from the drill's animations.
class EventCounter : public platform::Component {
 public:
  // Both counts start at zero for each test, because gtest builds a new fixture, and with it a new
  // counter, every time.
  int digStart = 0;
  int dieHole = 0;
  void DigStart() { ++digStart; }
  void DieHole() { ++dieHole; }
  std::span<const platform::NamedOperation> Operations() const override {
    // The table is static because the returned span only points at it; a local array would be gone
    // once the call returns.
    static const std::array<platform::NamedOperation, 2> kOps{platform::Op<&EventCounter::DigStart>("dig_start"),
                                                              platform::Op<&EventCounter::DieHole>("die_hole")};
    return kOps;
  }
};

class DrillRigTest : public test::EngineFixture {
 protected:
  // The skeleton and the counter join the object before the animator gets its controller, and one
  // frame then runs, so a test body starts with a rig that has already been through an update.
  void SetUp() override {
    platform::GameObject* drill = Make("Drill");
    skeleton_ = drill->AddComponent<platform::SkeletonAnimation>(DrillSkeletonData());
    counter_ = drill->AddComponent<EventCounter>();
    animator_ = drill->AddComponent<platform::Animator>();
    animator_->SetController(DrillAnimatorController());
    RunFrames(1);
  }
  // Seconds enough for any one-shot clip of the rig to end.
  void RunPastClip() { RunSeconds(1.2); }

  // Plain pointers to components added to the drill in SetUp; the fixture does not delete them.
  platform::SkeletonAnimation* skeleton_ = nullptr;
  EventCounter* counter_ = nullptr;
  platform::Animator* animator_ = nullptr;
};

// Lowest y and widest |x| of what the rig shows in the pose of animation at timeSec.
struct Extent {
  // Starts above any real corner so that the first one replaces it. If nothing visible is found it
  // stays at 1e9 and the height checks fail, whereas widestX would stay 0 and pass.
  float lowestY = 1e9f;
  float widestX = 0.0f;
};
// Poses a skeleton of its own, with no game object or animator, so the measures are relative to
// the rig's origin and no state change can disturb them.
Extent PoseExtent(std::string_view animation, float timeSec) {
  platform::Skeleton skeleton(DrillSkeletonData());
  platform::SkeletonAnimationState state(skeleton.SharedData());
  state.SetAnimation(0, animation, false);
  state.Update(timeSec, [](const platform::TrackEntry&, const platform::AnimationEvent&) { return true; });
  state.Apply(skeleton);
  // The corners below are placed with the bones' world transforms, which have to be worked out
  // again after Apply has changed the pose.
  skeleton.UpdateWorldTransform();
  Extent extent;
  const auto& slots = skeleton.Data().Slots();
  // One index serves both lists: the shared data tells which bone a slot hangs on, the live
  // skeleton what the slot shows in this pose.
  for (std::size_t i = 0; i < slots.size(); ++i) {
    const platform::SkeletonSlot& slot = skeleton.Slots()[i];
    // A hidden or fully transparent part must not count, or it could set the lowest point where
    // the player sees nothing.
    if (slot.attachment == nullptr || slot.color.a <= 0.0f || slot.attachment->shape.fill.a <= 0.0f) continue;
    const platform::Affine2D& world = skeleton.Bones()[slots[i].bone].world;
    const platform::Rect r = slot.attachment->rect;
    // All four corners are tried because a turned bone can make any of them the lowest or the
    // widest.
    for (platform::Vector2 corner : {platform::Vector2{r.x, r.y}, platform::Vector2{r.XMax(), r.y},
                                     platform::Vector2{r.x, r.YMax()}, platform::Vector2{r.XMax(), r.YMax()}}) {
      const platform::Vector2 p = world.Apply(corner);
      extent.lowestY = std::min(extent.lowestY, p.y);
      // Measured from the centre line to the farther side: a rig from -0.4 to 0.3 gives 0.4, not
      // 0.7.
      extent.widestX = std::max(extent.widestX, std::fabs(p.x));
    }
  }
  return extent;
}

// The largest difference in a single channel, not a sum: (0.2, 0.5, 0.5, 1) against (0.3, 0.1,
// 0.5, 1) gives 0.4.
float Distance(Color a, Color b) {
  return std::max({std::fabs(a.r - b.r), std::fabs(a.g - b.g), std::fabs(a.b - b.b), std::fabs(a.a - b.a)});
}

TEST(DrillRigDataTest, EveryClipStartsAnAnimationOfTheRig) {
  const auto rig = DrillSkeletonData();
  const platform::AnimatorController controller = DrillAnimatorController();
  // Without this an empty controller would pass, as the loop would have nothing to check.
  ASSERT_FALSE(controller.states.empty());
  for (const platform::AnimatorState& state : controller.states) {
    ASSERT_TRUE(state.clip) << state.name;
    const platform::SkeletonAnimationData* animation = rig->FindAnimation(state.clip->skeletonAnimation);
    ASSERT_NE(animation, nullptr) << state.name;
    EXPECT_GT(animation->durationSec, 0.0f) << state.name;
    // The clip and the animation each hold a length; were they to differ, a state timed by its
    // clip would end before or after the movement does.
    EXPECT_FLOAT_EQ(state.clip->lengthSec, animation->durationSec) << state.name;
    EXPECT_FALSE(animation->bones.empty() && animation->attachments.empty()) << state.name << " moves nothing";
  }
}

TEST(DrillRigDataTest, SixteenSkinsByIndexEachWithItsOwnLook) {
  const auto rig = DrillSkeletonData();
  const int body = rig->FindSlot("body");
  const std::vector<int> paletteSlots{body, rig->FindSlot("belly"), rig->FindSlot("bit"), rig->FindSlot("collar")};
  ASSERT_GE(body, 0);
  std::vector<const platform::SkeletonSkin*> skins;
  for (int i = 0; i < SkinCV::SkinFullCount; ++i) {
    const platform::SkeletonSkin* skin = rig->FindSkin(std::to_string(i));
    ASSERT_NE(skin, nullptr) << "skin " << i;
    skins.push_back(skin);
  }
  EXPECT_EQ(rig->FindSkin(std::to_string(SkinCV::SkinFullCount)), nullptr);

  platform::Skeleton skeleton(rig);
  // Each call changes the skin of the one shared skeleton and returns copies of the colours, so
  // palette a stays valid while the inner loop puts on other skins. A gtest ASSERT cannot be used
  // here because the lambda returns a value.
  auto paletteOf = [&](int i) {
    EXPECT_TRUE(skeleton.SetSkin(std::to_string(i)));
    std::vector<Color> colors;
    for (int slot : paletteSlots) colors.push_back(skeleton.SetupColor(slot));
    return colors;
  };
  for (int i = 0; i < SkinCV::SkinFullCount; ++i) {
    const std::vector<Color> a = paletteOf(i);
    // Starting past i compares each pair once and no skin with itself; 16 skins make 120 pairs.
    for (int j = i + 1; j < SkinCV::SkinFullCount; ++j) {
      const std::vector<Color> b = paletteOf(j);
      float widest = 0.0f;
      for (std::size_t k = 0; k < a.size(); ++k) widest = std::max(widest, Distance(a[k], b[k]));
      // Near-equal palettes must at least wear different accessories.
      const bool sameAccessories = skins[i]->accessories.size() == skins[j]->accessories.size();
      EXPECT_TRUE(widest >= 0.15f || !sameAccessories) << "skins " << i << " and " << j << " look alike";
    }
  }
}

// The drill stops with its origin kDrillRestHeightWorld above what it rests on: digging,
// the bit's tip must reach down there. Standing on the goal floor, the soles must be
// where the goal puts the floor.
TEST(DrillRigDataTest, TipAndFeetReachWhereTheDrillRests) {
  struct Case {
    const char* animation;
    float timeSec;
  };
  for (const Case c : {Case{"dig", 0.0f}, Case{"fever", 0.0f}, Case{"idle", 0.0f}}) {
    const Extent e = PoseExtent(c.animation, c.timeSec);
    EXPECT_NEAR(e.lowestY, -kDrillRestHeightWorld, 0.05f) << c.animation << ": the tip floats or sinks";
    // Against a block the drill's centre stays its width from the block's edge.
    EXPECT_LT(e.widestX, kDrillWidthWorld * 0.7f) << c.animation;
  }
  // The arrival is measured one second in, the success poses at their very start; all must have
  // the soles at the same height.
  for (const Case c :
       {Case{"arrive", 1.0f}, Case{"success_0", 0.0f}, Case{"success_1", 0.0f}, Case{"success_2", 0.0f}}) {
    EXPECT_NEAR(PoseExtent(c.animation, c.timeSec).lowestY, -kDrillStandingSoleWorld, 0.03f)
        << c.animation << ": the feet are off the floor";
  }
}

TEST_F(DrillRigTest, RunStartFromEveryIdleRaisesDigStartOnceAndDigs) {
  for (const char* idle : {"idle", "idle_0", "idle_1", "idle_2"}) {
    animator_->Play(idle);
    RunFrames(2);
    // The counter keeps adding up over the four idles, so each round compares with its own
    // starting value.
    const int before = counter_->digStart;
    animator_->SetTrigger("dig_start");
    // A single frame, so that the state is read while the one-shot clip is still running; after
    // RunPastClip it has moved on to dig without another trigger.
    RunFrames(1);
    EXPECT_EQ(animator_->CurrentStateName(), "dig_start") << "from " << idle;
    RunPastClip();
    EXPECT_EQ(counter_->digStart, before + 1) << "from " << idle;
    EXPECT_EQ(animator_->CurrentStateName(), "dig") << "from " << idle;
  }
}

// Only dig_start, die and revive are set here; the steps from dig_start to dig, die to dead and
// revive to dig must follow from the clips ending.
TEST_F(DrillRigTest, DeathFromDiggingShowsTheHoleAndRevivesBackToDigging) {
  animator_->SetTrigger("dig_start");
  RunPastClip();
  ASSERT_EQ(animator_->CurrentStateName(), "dig");
  animator_->SetTrigger("die");
  RunPastClip();
  EXPECT_EQ(counter_->dieHole, 1);
  EXPECT_EQ(animator_->CurrentStateName(), "dead");
  animator_->SetTrigger("revive");
  RunPastClip();
  EXPECT_EQ(animator_->CurrentStateName(), "dig");
}

// Every trigger the run sets, from each state it can meet.
TEST_F(DrillRigTest, EveryTriggerLeavesEveryStateItCanBeSetIn) {
  struct Case {
    const char* from;
    const char* trigger;
    const char* to;
  };
  const Case cases[] = {
      {"idle", "idle_0", "idle_0"},
      {"idle", "idle_1", "idle_1"},
      {"idle", "idle_2", "idle_2"},
      {"dig_start", "die", "die"},
      {"dig", "die", "die"},
      {"fever", "die", "die"},
      {"revive", "die", "die"},
      {"die", "revive", "revive"},
      {"dead", "revive", "revive"},
      {"dig", "arrive_die", "arrive_die"},
      {"fever", "arrive_die", "arrive_die"},
      {"dig_start", "arrive_die", "arrive_die"},
      {"arrive_die", "arrive", "arrive"},
      {"arrive", "success_0", "success_0"},
      {"arrive", "success_1", "success_1"},
      {"arrive", "success_2", "success_2"},
  };
  for (const Case& c : cases) {
    // Play forces the starting state, so no row depends on where the row before it ended.
    animator_->Play(c.from);
    RunFrames(1);
    animator_->SetTrigger(c.trigger);
    RunFrames(1);
    EXPECT_EQ(animator_->CurrentStateName(), c.to) << c.trigger << " from " << c.from;
  }
}

TEST_F(DrillRigTest, FeverFlagSwitchesBetweenDiggingAndFever) {
  animator_->Play("dig");
  animator_->SetBool("fever", true);
  RunFrames(2);
  EXPECT_EQ(animator_->CurrentStateName(), "fever");
  animator_->SetBool("fever", false);
  RunFrames(2);
  EXPECT_EQ(animator_->CurrentStateName(), "dig");
  // A revive during fever goes back to the fever look.
  animator_->SetBool("fever", true);
  // The flag is still set when the revive clip ends, so the animator settles in fever; in the
  // death test, where it was never set, the same clip leads to dig.
  animator_->Play("revive");
  RunPastClip();
  EXPECT_EQ(animator_->CurrentStateName(), "fever");
}

}  // namespace
}  // namespace deepdrill
