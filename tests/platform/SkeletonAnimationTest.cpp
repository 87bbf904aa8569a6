// Skeleton animation: keyframe curves, tracks and queues, events, game time, the link
// from an Animator state, and drawing the slots where the bones say.
//
// Index
//   [SECTION] Helpers
//   [SECTION] Posing from keys
//   [SECTION] Tracks and queues
//   [SECTION] Events
//   [SECTION] The component in game time
//   [SECTION] Drawing

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "LogCapture.h"
#include "SkeletonTestRig.h"
#include "platform/Affine2D.h"
#include "platform/AnimationClip.h"
#include "platform/Animator.h"
#include "platform/AnimatorController.h"
#include "platform/Canvas.h"
#include "platform/Drawable.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Painter.h"
#include "platform/Renderer.h"
#include "platform/Screen.h"
#include "platform/Skeleton.h"
#include "platform/SkeletonAnimation.h"
#include "platform/SkeletonAnimationState.h"
#include "platform/Time.h"

namespace deepdrill::platform {
namespace {

// [SECTION] Helpers

using test::MakeTestRig;

// A rig whose only animation "turn" rotates the root by the given keys over 1 s.
std::shared_ptr<SkeletonData> TurnRig(std::vector<BoneKey> keys) {
  auto data = std::make_shared<SkeletonData>();
  // The setup rotation is not zero, so a key value wrongly taken as absolute shows up: a key of 0
  // must give 10 degrees. The root is the first bone added, hence index 0 in the animation below.
  data->AddBone({.name = "root", .rotationDeg = 10.0f});
  data->AddAnimation({.name = "turn", .durationSec = 1.0f, .bones = {{0, BoneProperty::Rotate, std::move(keys)}}});
  return data;
}

// Updates in steps of stepSec and poses after each, like frames do.
void Step(SkeletonAnimationState& state, Skeleton& skeleton, double seconds, double stepSec = 0.05,
         const SkeletonAnimationState::EventHandler& onEvent = {}) {
  // The small slack stops rounding in t from adding a step: 0.5 s in steps of 0.05 gives ten
  // updates, not eleven. With seconds at 0 nothing is updated or posed.
  for (double t = 0.0; t < seconds - 1e-9; t += stepSec) {
    state.Update(stepSec, onEvent);
    state.Apply(skeleton);
  }
}

// An empty track gives an empty name, so callers can compare without a null check.
std::string CurrentName(const SkeletonAnimationState& state, int track) {
  const auto entry = state.GetCurrent(track);
  return entry ? entry->AnimationName() : "";
}

// [SECTION] Posing from keys

TEST(SkeletonAnimationStateTest, KeysInterpolateAlongTheirCurvesFromTheSetupPose) {
  // Key values are added to the setup rotation, and the curve of the key that opens a segment
  // shapes it. In-quad at half way gives 0.5 * 0.5 = 0.25 of 100, so 10 + 25 = 35. At 0.75 s
  // between 40 and 80 the offset is 60, so 70.
  struct Case {
    const char* name;
    std::vector<BoneKey> keys;
    double atSec;
    float expectedDeg;  // setup rotation is 10
  };
  const SkeletonCurve linear = SkeletonCurve::Linear();
  const Case cases[] = {
      {"linear quarter", {{0.0f, 0.0f, 0, linear}, {1.0f, 100.0f}}, 0.25, 35.0f},
      {"stepped holds", {{0.0f, 0.0f, 0, SkeletonCurve::Stepped()}, {1.0f, 100.0f}}, 0.75, 10.0f},
      {"eased in-quad half", {{0.0f, 0.0f, 0, SkeletonCurve::Eased(Ease::InQuad)}, {1.0f, 100.0f}}, 0.5, 35.0f},
      {"before the first key: setup", {{0.5f, 40.0f}, {1.0f, 80.0f}}, 0.25, 10.0f},
      {"between later keys", {{0.5f, 40.0f}, {1.0f, 80.0f}}, 0.75, 70.0f},
      {"one key holds", {{0.2f, -30.0f}}, 0.9, -20.0f},
      {"past the end holds the last key", {{0.0f, 0.0f}, {0.5f, 50.0f}}, 0.8, 60.0f},
  };
  for (const Case& c : cases) {
    auto data = TurnRig(c.keys);
    Skeleton skeleton(data);
    SkeletonAnimationState state(data);
    state.SetAnimation(0, "turn", false);
    // The step is as long as the whole time, so one update lands exactly on atSec.
    Step(state, skeleton, c.atSec, c.atSec);
    EXPECT_NEAR(skeleton.Bones()[0].rotationDeg, c.expectedDeg, 1e-3f) << c.name;
  }
}

// Each property combines with the setup pose in its own way. The x offset 2 on a setup x of 1
// gives 3, the scale 3 on a setup of 1 stays 3, and yellow (1, 1, 0, 1) times the key (1, 0.5, 1,
// 0.5) gives (1, 0.5, 0, 0.5).
TEST(SkeletonAnimationStateTest, TranslateAddsScaleMultipliesAndColourTintsThePalette) {
  auto data = MakeTestRig();
  const int hand = data->FindBone("hand");
  const int body = data->FindSlot("body");
  data->AddAnimation({.name = "all",
                      .durationSec = 1.0f,
                      .bones = {{hand, BoneProperty::Translate, {{0.0f, 2.0f, -1.0f}}},
                                {hand, BoneProperty::Scale, {{0.0f, 0.5f, 3.0f}}}},
                      .colors = {{body, {{0.0f, {1, 0.5f, 1, 0.5f}}}}}});
  Skeleton skeleton(data);
  skeleton.SetSkin("0");  // yellow body
  SkeletonAnimationState state(data);
  state.SetAnimation(0, "all", true);
  Step(state, skeleton, 0.1);
  const SkeletonBone& b = skeleton.Bones()[hand];
  EXPECT_FLOAT_EQ(b.x, 3.0f);
  EXPECT_FLOAT_EQ(b.y, -1.0f);
  EXPECT_FLOAT_EQ(b.scaleX, 1.0f) << "setup 2 times 0.5";
  EXPECT_FLOAT_EQ(b.scaleY, 3.0f);
  EXPECT_EQ(skeleton.Slots()[body].color, (Color{1, 0.5f, 0, 0.5f}));
}

TEST(SkeletonAnimationStateTest, AttachmentKeysSwitchAndSetupShowsBeforeTheFirstKey) {
  auto data = MakeTestRig();
  Skeleton skeleton(data);
  SkeletonAnimationState state(data);
  // The reference is read again after each step, so posing must change the slot in place.
  SkeletonSlot& hand = skeleton.Slots()[data->FindSlot("hand")];
  state.SetAnimation(0, "wave", true);
  // The three steps stop at 0.4, 0.6 and 1.1 s of track time. The last one has to undo the switch
  // to "open", which a pose that only ever applied passed keys would leave standing.
  Step(state, skeleton, 0.4, 0.1);
  EXPECT_EQ(hand.attachment->name, "fist");
  Step(state, skeleton, 0.2, 0.1);
  EXPECT_EQ(hand.attachment->name, "open");
  Step(state, skeleton, 0.5, 0.1);  // wrapped to 0.1
  EXPECT_EQ(hand.attachment->name, "fist");
}

// [SECTION] Tracks and queues

TEST(SkeletonAnimationStateTest, LoopsWrapAndOneShotsHoldTheirEnd) {
  for (const bool loop : {true, false}) {
    auto data = MakeTestRig();
    Skeleton skeleton(data);
    SkeletonAnimationState state(data);
    const auto entry = state.SetAnimation(0, "wave", loop);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->durationSec, 1.0f);
    // Nine steps of 0.25 s, a step that binary floating point holds exactly. The looping arm
    // stands at 0.25 s of its second wrap, 90 + 0.25 * 90 = 112.5 degrees; the one-shot stays at
    // its end, 90 + 90 = 180.
    Step(state, skeleton, 2.25, 0.25);
    EXPECT_NEAR(entry->timeSec, 2.25, 1e-9) << "track time grows through loops";
    EXPECT_NEAR(entry->AnimationTimeSec(), loop ? 0.25f : 1.0f, 1e-5f) << "loop " << loop;
    EXPECT_TRUE(entry->IsComplete());
    EXPECT_NEAR(skeleton.FindBone("arm")->rotationDeg, loop ? 112.5f : 180.0f, 1e-3f) << "loop " << loop;
    EXPECT_EQ(state.GetCurrent(0), entry) << "a finished one-shot stays, holding its pose";
  }
}

TEST(SkeletonAnimationStateTest, QueuedAnimationsStartAfterTheEntryBeforeThem) {
  // Times count from the start of the case. The delay runs from the end of the entry before, not
  // from the call: queued at 0.3 s behind a 1 s one-shot with delay 0.5, the start is 1.0 + 0.5 =
  // 1.5. A loop queued on at 1.2 s ends its current pass at 2.0. With no entry before, the delay
  // runs from the call: 0.5 + 0.75 = 1.25.
  struct Case {
    const char* name;
    bool firstLoops;  // the entry before: "wave", 1 s
    bool trackEmpty;  // no entry before
    double queuedAtSec;  // when AddAnimation is called
    float delaySec;
    double expectedStartSec;
  };
  const Case cases[] = {
      {"after a one-shot", false, false, 0.0, 0.0f, 1.0},
      {"after a one-shot with delay", false, false, 0.3, 0.5f, 1.5},
      {"after the pass a loop is playing", true, false, 1.2, 0.0f, 2.0},
      {"loop pass plus delay", true, false, 0.2, 0.25f, 1.25},
      {"on an empty track: after the delay", false, true, 0.5, 0.75f, 1.25},
      {"one-shot long over: at once", false, false, 3.0, 0.0f, 3.0},
  };
  for (const Case& c : cases) {
    auto data = MakeTestRig();
    Skeleton skeleton(data);
    SkeletonAnimationState state(data);
    if (!c.trackEmpty) state.SetAnimation(0, "wave", c.firstLoops);
    Step(state, skeleton, c.queuedAtSec);
    const auto queued = state.AddAnimation(0, "grow", false, c.delaySec);
    ASSERT_NE(queued, nullptr) << c.name;
    double t = c.queuedAtSec;
    std::optional<double> startedAt;
    // The limit of 100 steps, 5 s, turns an entry that never starts into a failure instead of an
    // endless loop.
    for (int step = 0; step < 100 && !startedAt; ++step) {
      state.Update(0.05, {});
      t += 0.05;
      // An entry that starts inside an update already carries the time left over from it. Taking
      // that off gives the due moment itself: if rounding delays the switch to t = 1.05, the entry
      // holds 0.05 and the result is still 1.0.
      if (state.GetCurrent(0) == queued) startedAt = t - queued->timeSec;  // the moment it was due
    }
    ASSERT_TRUE(startedAt.has_value()) << c.name;
    EXPECT_NEAR(*startedAt, c.expectedStartSec, 1e-6) << c.name;
  }
}

TEST(SkeletonAnimationStateTest, QueueRunsInOrderAndSetAnimationDropsIt) {
  auto data = MakeTestRig();
  Skeleton skeleton(data);
  SkeletonAnimationState state(data);
  state.SetAnimation(0, "wave", false);
  state.AddAnimation(0, "grow", false, 0.0f);
  state.AddAnimation(0, "blink", true, 0.0f);
  std::vector<std::string> seen;
  // 70 steps make 3.5 s, enough for both one-shots to end and the looping blink to take over.
  for (int step = 0; step < 70; ++step) {
    state.Update(0.05, {});
    // Records a name only when it changes, so the list shows the order of entries and not their
    // length.
    if (seen.empty() || seen.back() != CurrentName(state, 0)) seen.push_back(CurrentName(state, 0));
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"wave", "grow", "blink"}));

  state.AddAnimation(0, "wave", false, 0.0f);  // behind the endless blink
  // Without this call the queued wave would start once blink's current pass ends. If the queue
  // survived the call, wave would follow grow within the 3 s below.
  state.SetAnimation(0, "grow", false);
  for (int step = 0; step < 60; ++step) state.Update(0.05, {});
  EXPECT_EQ(CurrentName(state, 0), "grow") << "setting an animation forgets the queue";
}

TEST(SkeletonAnimationStateTest, AReplacedAnimationsBonesGoBackToSetupAndClearingKeepsThePose) {
  auto data = MakeTestRig();
  Skeleton skeleton(data);
  SkeletonAnimationState state(data);
  // Both references are kept for the whole test, so replacing or clearing animations must leave
  // the bones where they are in memory.
  SkeletonBone& arm = *skeleton.FindBone("arm");
  SkeletonBone& hand = *skeleton.FindBone("hand");
  state.SetAnimation(0, "wave", false);
  Step(state, skeleton, 0.5);
  EXPECT_NEAR(arm.rotationDeg, 135.0f, 1e-3f);

  state.SetAnimation(0, "grow", false);
  // Grow has no keys for the arm, so nothing it does could bring the arm back from 135 to 90. The
  // reset has to come from wave being replaced.
  Step(state, skeleton, 0.5);
  EXPECT_FLOAT_EQ(arm.rotationDeg, 90.0f) << "wave's arm is back to setup: grow does not move it";
  EXPECT_NEAR(hand.scaleX, 4.0f, 1e-3f) << "setup 2 times 2";

  // Unlike a replacement, clearing resets no bones. The steps after it still call Apply, which
  // with no entries must write nothing.
  state.ClearTracks();
  Step(state, skeleton, 0.5);
  EXPECT_NEAR(hand.scaleX, 4.0f, 1e-3f) << "clearing leaves the pose";
  EXPECT_EQ(state.GetCurrent(0), nullptr);
}

TEST(SkeletonAnimationStateTest, HigherTracksPoseOverLowerOnes) {
  auto data = MakeTestRig();
  // Setup 90 plus the key -90 gives 0. Had the tracks added up, wave's 45 degrees at 0.5 s would
  // show in the result.
  data->AddAnimation({.name = "arm down",
                      .durationSec = 1.0f,
                      .bones = {{data->FindBone("arm"), BoneProperty::Rotate, {{0.0f, -90.0f}}}}});
  Skeleton skeleton(data);
  SkeletonAnimationState state(data);
  // Track 1 is set before track 0, so the outcome has to follow the track number and not the order
  // of the calls.
  state.SetAnimation(1, "arm down", true);
  state.SetAnimation(0, "wave", true);
  Step(state, skeleton, 0.5);
  EXPECT_FLOAT_EQ(skeleton.FindBone("arm")->rotationDeg, 0.0f);
  state.ClearTrack(1);
  state.SetAnimation(1, "grow", true);  // track 1 no longer touches the arm
  // Track 0 ran on while track 1 changed: 0.5 + 0.25 = 0.75 s into wave, so the arm is at 90 +
  // 0.75 * 90 = 157.5 degrees.
  Step(state, skeleton, 0.25);
  EXPECT_NEAR(skeleton.FindBone("arm")->rotationDeg, 157.5f, 1e-3f) << "track 0's wave shows through";
}

TEST(SkeletonAnimationStateTest, UnknownAnimationsAndBadTracksChangeNothing) {
  // Has to exist before the calls below, so that it catches their warnings.
  LogCapture logs;
  auto data = MakeTestRig();
  SkeletonAnimationState state(data);
  const auto wave = state.SetAnimation(0, "wave", true);
  EXPECT_EQ(state.SetAnimation(0, "wav", true), nullptr);
  EXPECT_EQ(state.AddAnimation(0, "wav", true, 0.0f), nullptr);
  EXPECT_EQ(state.SetAnimation(-1, "wave", true), nullptr);
  EXPECT_EQ(state.SetAnimation(SkeletonAnimationState::kMaxTracks, "wave", true), nullptr);
  EXPECT_EQ(state.GetCurrent(0), wave);
  EXPECT_EQ(state.GetCurrent(99), nullptr);
  // Two unknown names and two bad track numbers make four. Asking for the current entry of track
  // 99 gives null without a warning.
  EXPECT_EQ(logs.Count(LogLevel::Warning), 4);

  // This rig comes from the same helper and has the same bones, so the refusal must go by which
  // data object the skeleton uses, not by its content. The second Apply adds no further warning.
  Skeleton foreign(MakeTestRig());
  state.Apply(foreign);  // another rig's skeleton: refused, not misread
  state.Apply(foreign);
  EXPECT_EQ(logs.Count("another rig"), 1);
}

// [SECTION] Events

TEST(SkeletonAnimationStateTest, EventsFireOncePerPassAndOneShotsOnce) {
  for (const bool loop : {true, false}) {
    auto data = MakeTestRig();
    // The animation has no bones and no skeleton is posed here: events come from Update alone,
    // without Apply.
    data->AddAnimation({.name = "ticks", .durationSec = 1.0f, .events = {{0.0f, "start"}, {0.5f, "mid"}}});
    SkeletonAnimationState state(data);
    state.SetAnimation(0, "ticks", loop);
    std::vector<std::string> seen;
    for (int step = 0; step < 25; ++step) {
      state.Update(0.1, [&](const TrackEntry& entry, const AnimationEvent& e) {
        // Notes the track time in tenths of a second, rounded by the added 0.5. The event at 0 is
        // heard in the first update, when the track already stands at 0.1, hence "start@1".
        seen.push_back(e.name + "@" + std::to_string(static_cast<int>(entry.timeSec * 10 + 0.5)));
        return true;
      });
    }
    // 25 updates of 0.1 s reach 2.5 s. The loop passes 0 again at 1.0 and 2.0, while the one-shot
    // sits at its end for 15 more updates without repeating an event.
    const std::vector<std::string> expected =
        loop ? std::vector<std::string>{"start@1", "mid@5", "start@10", "mid@15", "start@20", "mid@25"}
             : std::vector<std::string>{"start@1", "mid@5"};
    EXPECT_EQ(seen, expected) << "loop " << loop;
  }
}

TEST(SkeletonAnimationStateTest, AHandlerReplacingTheAnimationEndsTheOldEvents) {
  auto data = MakeTestRig();
  // Both events share the time 0.2, so both are due in the same update. The first one's handler
  // replaces the animation, and "late" must then be dropped although its time has come.
  data->AddAnimation({.name = "twice", .durationSec = 1.0f, .events = {{0.2f, "swap"}, {0.2f, "late"}}});
  SkeletonAnimationState state(data);
  state.SetAnimation(0, "twice", false);
  std::vector<std::string> seen;
  const SkeletonAnimationState::EventHandler handler = [&](const TrackEntry&, const AnimationEvent& e) {
    seen.push_back(e.name);
    // This runs from inside Update, which therefore has to cope with its own track changing while
    // it hands out events.
    if (e.name == "swap") state.SetAnimation(0, "wave", false);
    return true;
  };
  // The swap comes at 0.2 s, which leaves 0.6 s for wave, enough to reach its event "a" at 0.5 s
  // and show that the new entry's events are heard.
  for (int step = 0; step < 8; ++step) state.Update(0.1, handler);
  EXPECT_EQ(seen, (std::vector<std::string>{"swap", "a"}));
}

// [SECTION] The component in game time

// Takes the event "a" by name.
class EventTaker : public Component {
 public:
  int taken = 0;
  void A() { ++taken; }
  std::span<const NamedOperation> Operations() const override {
    // Static because the returned span only points at the array, which must outlive the call. The
    // string is what an event's name is matched against.
    static const std::array<NamedOperation, 1> kOps{Op<&EventTaker::A>("a")};
    return kOps;
  }
};

class SkeletonAnimationTest : public test::EngineFixture {
 protected:
  // Each rig gets skeleton data of its own from MakeTestRig.
  SkeletonAnimation* MakeRig(GameObject* parent = nullptr) {
    GameObject* go = Make("rig", parent);
    return go->AddComponent<SkeletonAnimation>(MakeTestRig());
  }
};

TEST_F(SkeletonAnimationTest, PlaysInGameTimeTimesBothTimeScales) {
  // The 60 frames make one second at normal speed, and the three scales multiply: a component at
  // 0.5 gives 0.5 s, an entry at 2 gives 2 s. A negative scale stops the track at 0 and does not
  // run it backwards.
  struct Case {
    const char* name;
    float componentScale;
    float entryScale;
    double gameScale;
    double expectedSec;  // after 60 frames
  };
  const Case cases[] = {
      {"normal", 1, 1, 1, 1.0}, {"component half", 0.5f, 1, 1, 0.5}, {"entry twice", 1, 2, 1, 2.0},
      {"game quarter", 1, 1, 0.25, 0.25}, {"frozen game", 1, 1, 0, 0.0}, {"negative", -1, 1, 1, 0.0},
  };
  for (const Case& c : cases) {
    SkeletonAnimation* rig = MakeRig();
    rig->timeScale = c.componentScale;
    const auto entry = rig->SetAnimation(0, "grow", true);
    entry->timeScale = c.entryScale;
    Time::SetTimeScale(c.gameScale);
    RunFrames(60);
    EXPECT_NEAR(entry->timeSec, c.expectedSec, 1e-6) << c.name;
    // The game's time scale is static and does not go away with the rig, so it is put back before
    // the next case and the tests that follow.
    Time::SetTimeScale(1.0);
    Destroy(&rig->GetGameObject());
    RunFrames(1);
  }
}

TEST_F(SkeletonAnimationTest, SetupPoseResetsAnAnimatedBoneUntilTheTrackPosesItAgain) {
  SkeletonAnimation* rig = MakeRig();
  rig->SetAnimation(0, "wave", false);
  // 30 frames are 0.5 s, so wave has turned the arm from 90 to 135 degrees.
  RunFrames(30);
  SkeletonBone& arm = *rig->GetSkeleton().FindBone("arm");
  EXPECT_NEAR(arm.rotationDeg, 135.0f, 1e-3f);
  rig->GetSkeleton().SetToSetupPose();
  EXPECT_FLOAT_EQ(arm.rotationDeg, 90.0f);
  // One more frame brings the track to 31/60 s and the arm to about 136.5. Being above 135 also
  // shows that resetting the pose did not restart the track.
  RunFrames(1);
  EXPECT_GT(arm.rotationDeg, 135.0f) << "the playing track poses the bone again";
  rig->ClearTracks();
  // Clearing the tracks keeps the last pose, so the reset has to be asked for separately.
  rig->GetSkeleton().SetToSetupPose();
  RunFrames(5);
  EXPECT_FLOAT_EQ(arm.rotationDeg, 90.0f) << "nothing playing: the setup pose stays";
}

TEST_F(SkeletonAnimationTest, EventsReachTheCallbackThenTheObjectsOperations) {
  SkeletonAnimation* rig = MakeRig();
  auto* taker = rig->GetGameObject().AddComponent<EventTaker>();
  std::vector<std::string> order;
  rig->onEvent = [&](const TrackEntry& entry, const AnimationEvent& e) {
    // Notes how often the operation had run when the callback was called. The counts 0, 1, 2 show
    // the callback comes first each time; the other order would give 1, 2, 3.
    order.push_back(entry.AnimationName() + ":" + e.name + ":" + std::to_string(taker->taken));
  };
  rig->SetAnimation(0, "wave", true);
  RunFrames(150);  // events at 0.5, 1.5, 2.5 s
  EXPECT_EQ(order, (std::vector<std::string>{"wave:a:0", "wave:a:1", "wave:a:2"}));
  EXPECT_EQ(taker->taken, 3);
}

TEST_F(SkeletonAnimationTest, ACallbackThatHidesTheRigEndsTheEventThere) {
  SkeletonAnimation* rig = MakeRig();
  auto* taker = rig->GetGameObject().AddComponent<EventTaker>();
  int heard = 0;
  // The callback switches off its own object in the middle of an event. The component has to
  // notice that after the callback returns, before it passes the event on to the operations.
  rig->onEvent = [&](const TrackEntry&, const AnimationEvent&) {
    ++heard;
    rig->GetGameObject().SetActive(false);
  };
  rig->SetAnimation(0, "wave", true);
  RunFrames(40);  // the event at 0.5 s
  EXPECT_EQ(heard, 1);
  EXPECT_EQ(taker->taken, 0) << "a hidden object takes no operations";
}

TEST_F(SkeletonAnimationTest, AnimatorStatesStartTheirSkeletonAnimationOnTrackZero) {
  SkeletonAnimation* rig = MakeRig();
  auto wave = std::make_shared<AnimationClip>();
  wave->name = "wave";
  wave->lengthSec = 1.0f;
  wave->loop = true;
  // This field ties the clip to an animation of the rig, and the clip's loop flag goes with it to
  // the track entry. The grow clip below leaves the flag at its default, which is off.
  wave->skeletonAnimation = "wave";
  auto grow = std::make_shared<AnimationClip>();
  grow->name = "grow";
  grow->lengthSec = 1.0f;
  grow->skeletonAnimation = "grow";
  AnimatorController c;
  // The idle state has no clip, so entering it must leave track 0 empty, as the check after two
  // frames confirms.
  c.AddState("idle", nullptr).AddState("wave", wave).AddState("grow", grow);
  c.AddTransition("idle", "wave", {AnimatorCondition::Trigger("wave")});
  c.AddTransition("wave", "grow", {AnimatorCondition::Trigger("grow")});
  Animator* animator = rig->GetGameObject().AddComponent<Animator>();
  animator->SetController(c);
  RunFrames(2);
  EXPECT_EQ(rig->AnimationState().GetCurrent(0), nullptr);

  animator->SetTrigger("wave");
  // One frame is enough both to take the transition and to start the animation on the rig.
  RunFrames(1);
  auto entry = rig->AnimationState().GetCurrent(0);
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->AnimationName(), "wave");
  EXPECT_TRUE(entry->loop);

  animator->SetTrigger("grow");
  RunFrames(1);
  entry = rig->AnimationState().GetCurrent(0);
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->AnimationName(), "grow");
  EXPECT_FALSE(entry->loop) << "looping as the clip says";
}

// [SECTION] Drawing

// Keeps every triangle corner it is asked to draw, in order.
class RecordingRenderer final : public Renderer {
 public:
  std::vector<Vertex> corners;
  int WidthPx() const override { return 720; }
  int HeightPx() const override { return 1280; }
  void BeginFrame(Color) override { corners.clear(); }
  void DrawTriangles(std::span<const Vertex> vertices, std::span<const std::uint32_t> indices, TextureId,
                     BlendMode) override {
    // Writes the corners out in index order, so a vertex shared by two triangles appears twice and
    // a lower position in the list means drawn earlier. Texture and blend mode are not kept.
    for (const std::uint32_t i : indices) corners.push_back(vertices[i]);
  }
  void SetClip(std::optional<PixelRect>) override {}
  void EndFrame() override {}
  TextureId CreateTexture(const PixelImage&) override { return 0; }
  void DestroyTexture(TextureId) override {}
  PixelImage ReadPixels() override { return {}; }
};

struct Footprint {
  // Position in the recorded corners, used to compare draw order; -1 until a matching corner is
  // found.
  int firstCorner = -1;
  Rect bounds;
};

// Where the solid (not rim) corners of one colour were drawn.
std::optional<Footprint> FootprintOf(const std::vector<Vertex>& corners, Color rgb) {
  Footprint f;
  // The limits start inside out, so the first matching corner replaces all four.
  float minX = 1e9f, minY = 1e9f, maxX = -1e9f, maxY = -1e9f;
  for (std::size_t i = 0; i < corners.size(); ++i) {
    const Color c = corners[i].color;
    // The alpha limit leaves out the soft rim, whose corners fade out. The 0.02 allows for
    // rounding in the colour channels.
    if (c.a < 0.99f || std::abs(c.r - rgb.r) > 0.02f || std::abs(c.g - rgb.g) > 0.02f ||
        std::abs(c.b - rgb.b) > 0.02f) {
      continue;
    }
    if (f.firstCorner < 0) f.firstCorner = static_cast<int>(i);
    const Vector2 p = corners[i].positionPx;
    minX = std::min(minX, p.x), minY = std::min(minY, p.y), maxX = std::max(maxX, p.x), maxY = std::max(maxY, p.y);
  }
  // With no match the limits are still inside out, so there is no rectangle to return.
  if (f.firstCorner < 0) return std::nullopt;
  f.bounds = {minX, minY, maxX - minX, maxY - minY};
  return f;
}

TEST_F(SkeletonAnimationTest, DrawingPutsSlotsWhereTheBonesSayInDrawOrder) {
  struct Case {
    const char* name;
    bool underCanvas;
    Vector2 rootPx;   // where the rig's origin lands
    float pxPerUnit;  // bone unit to pixels
  };
  // World: object at (100, 50) scaled 10, seen through a map doubling everything.
  // Canvas: a 360 px wide screen halves canvas units; the object sits 100 units right of
  // the centre, scaled 10.
  const Case cases[] = {{"world", false, {200, 100}, 20}, {"canvas", true, {230, 320}, 5}};
  for (const Case& c : cases) {
    GameObject* parent = nullptr;
    if (c.underCanvas) {
      // The size is set before the canvas refreshes, since the canvas scale depends on the
      // screen's width.
      Screen::SetSize(360, 640);
      parent = Make("canvas");
      parent->AddComponent<Canvas>()->Refresh();
    }
    SkeletonAnimation* rig = MakeRig(parent);
    rig->GetSkeleton().SetSkin("1");  // a crown on the hand; the body becomes a white circle
    rig->GetTransform().SetLocalPosition(c.underCanvas ? Vector3{100, 0, 0} : Vector3{100, 50, 0});
    rig->GetTransform().SetLocalScale({10, 10, 1});

    RecordingRenderer renderer;
    Painter painter(renderer);
    // Under a canvas the map stays the identity, because the canvas already brings its children to
    // pixels.
    DrawContext context{renderer, painter, c.underCanvas ? Affine2D::Identity() : Affine2D::Scale({2, 2})};
    renderer.BeginFrame(Color::Black());
    // Called directly, with no frame run since the rig was made and nothing playing, so this draws
    // the setup pose at the transform just set.
    rig->Draw(context);

    // Slots are told apart by colour alone, so the four looked for here must differ in colour.
    const auto tail = FootprintOf(renderer.corners, test::kBlue);
    const auto body = FootprintOf(renderer.corners, Color::White());
    const auto fist = FootprintOf(renderer.corners, test::kGreen);
    const auto crown = FootprintOf(renderer.corners, test::kPurple);
    ASSERT_TRUE(tail && body && fist && crown) << c.name;
    const float u = c.pxPerUnit;
    const float rim = 1.5f;  // soft edges may reach a pixel out
    // Compares centres because a soft edge widens a shape on both sides and hardly moves its
    // middle. Offsets are in bone units from the rig's origin.
    const auto expectCentre = [&](const Footprint& f, Vector2 unitsFromRoot, const char* what) {
      EXPECT_NEAR(f.bounds.Center().x, c.rootPx.x + unitsFromRoot.x * u, rim) << c.name << " " << what;
      EXPECT_NEAR(f.bounds.Center().y, c.rootPx.y + unitsFromRoot.y * u, rim) << c.name << " " << what;
    };
    expectCentre(*tail, {-1.5f, 0}, "tail");
    expectCentre(*body, {0, 0}, "body");
    expectCentre(*fist, {1, 1}, "fist on the hand bone");
    // The fist is 0.5 x 0.5 in hand space: stretched twice along the arm, which points up.
    EXPECT_NEAR(fist->bounds.width, 0.5f * u, 2 * rim) << c.name;
    // The hand's scale of 2 works along its own x axis, which the arm's 90 degrees turn upwards,
    // so the height doubles: 0.5 * 2 = 1 unit, 20 pixels in the world case. The tolerance is two
    // rims because both edges may spread.
    EXPECT_NEAR(fist->bounds.height, 1.0f * u, 2 * rim) << c.name;
    EXPECT_NEAR(body->bounds.width, 2.0f * u, 2 * rim) << c.name << " the skin's larger body";
    EXPECT_LT(tail->firstCorner, body->firstCorner) << c.name;
    EXPECT_LT(body->firstCorner, fist->firstCorner) << c.name;
    EXPECT_LT(fist->firstCorner, crown->firstCorner) << c.name << " accessories follow their slot";
    Destroy(&rig->GetGameObject());
    if (parent != nullptr) Destroy(parent);
    RunFrames(1);
  }
}

TEST_F(SkeletonAnimationTest, TintsMultiplyAndInvisibleSlotsAreSkipped) {
  SkeletonAnimation* rig = MakeRig();
  // Half grey multiplies the red body down to (0.5, 0, 0). Finding that colour and no full red
  // shows that the tint reached the body.
  rig->color = {0.5f, 0.5f, 0.5f, 1.0f};
  SkeletonSlot& tail = rig->GetSkeleton().Slots()[rig->GetSkeleton().Data().FindSlot("tail")];
  tail.color = {1, 1, 1, 0};
  RecordingRenderer renderer;
  Painter painter(renderer);
  DrawContext context{renderer, painter, Affine2D::Identity()};
  rig->Draw(context);
  EXPECT_TRUE(FootprintOf(renderer.corners, {0.5f, 0, 0, 1}).has_value()) << "red body at half";
  EXPECT_FALSE(FootprintOf(renderer.corners, test::kRed).has_value());
  // Looks at the corners themselves, since FootprintOf skips those with alpha below 0.99 and would
  // miss a tail drawn fully transparent. Any blue without red or green counts, however dark the
  // tint makes it.
  for (const Vertex& v : renderer.corners) {
    EXPECT_FALSE(v.color.b > 0.01f && v.color.r < 0.01f && v.color.g < 0.01f) << "the hidden tail was drawn";
  }
}

}  // namespace
}  // namespace deepdrill::platform
