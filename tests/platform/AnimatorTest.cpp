// Animator: parameters, transitions, clip time, events and speed, on a headless engine.
//
// Index
//   [SECTION] Helpers
//   [SECTION] Triggers and current clips
//   [SECTION] Transitions
//   [SECTION] Events
//   [SECTION] Time: speed, time scale, sampler
//   [SECTION] Lifecycle

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "LogCapture.h"
#include "platform/AnimationClip.h"
#include "platform/Animator.h"
#include "platform/AnimatorController.h"
#include "platform/Component.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Time.h"

namespace deepdrill::platform {
namespace {

// [SECTION] Helpers

using Cond = AnimatorCondition;

// Builds a clip without a sampler and hands it out as const, so states can share it but not change
// it.
std::shared_ptr<const AnimationClip> Clip(std::string name, float lengthSec, bool loop,
                                          std::vector<AnimationEvent> events = {}) {
  auto clip = std::make_shared<AnimationClip>();
  clip->name = std::move(name);
  clip->lengthSec = lengthSec;
  clip->loop = loop;
  clip->events = std::move(events);
  return clip;
}

// Takes the events "a", "b", "kill" and "switch"; writes "label:event@frame".
class Receiver : public Component {
 public:
  // The log is held by reference so that several receivers write into one list in the order of
  // their calls; it has to outlive them.
  Receiver(std::vector<std::string>& log, std::string label) : log_(log), label_(std::move(label)) {}
  // Set by a test to act in the middle of event delivery. Left empty, the switch event is only
  // logged.
  std::function<void()> onSwitch;

  void A() { Note("a"); }
  void B() { Note("b"); }
  // Logs first, so the call leaves a trace even though the object is then destroyed.
  void Kill() {
    Note("kill");
    Destroy(&GetGameObject());
  }
  void Switch() {
    Note("switch");
    if (onSwitch) onSwitch();
  }
  // Event names are looked up among these operations. The array is static, so the returned span
  // stays valid after the call.
  std::span<const NamedOperation> Operations() const override {
    static const std::array<NamedOperation, 4> kOps{Op<&Receiver::A>("a"), Op<&Receiver::B>("b"),
                                                    Op<&Receiver::Kill>("kill"), Op<&Receiver::Switch>("switch")};
    return kOps;
  }

 private:
  // An event a in frame 15 at the receiver labelled r becomes "r:a@15", so one string checks
  // receiver, event and frame together.
  void Note(const char* what) {
    log_.push_back(label_ + ":" + what + "@" + std::to_string(Time::FrameCount()));
  }
  std::vector<std::string>& log_;
  std::string label_;
};

// Tests compare log_ with exact frame numbers. They rest on frames of 1/60 s, so a clip time of
// 0.1 s is reached in frame 6 and 0.5 s in frame 30.
class AnimatorTest : public test::EngineFixture {
 protected:
  // Puts the receiver and the animator on one object, as events go to the components there.
  // receiver_ points to the receiver made last, so a test with several animators reaches only the
  // newest.
  Animator* MakeAnimator(AnimatorController controller, const std::string& name = "animated") {
    GameObject* go = Make(name);
    receiver_ = go->AddComponent<Receiver>(log_, "r");
    Animator* animator = go->AddComponent<Animator>();
    animator->SetController(std::move(controller));
    return animator;
  }
  int Count(const std::string& line) const { return static_cast<int>(std::count(log_.begin(), log_.end(), line)); }

  std::vector<std::string> log_;
  Receiver* receiver_ = nullptr;
};

// idle (1 s loop) -> die on "die"; die (2 s, once) -> idle on "revive".
AnimatorController IdleDie() {
  AnimatorController c;
  // No default state is named, so the first one added, idle, is where the animator starts.
  c.AddState("idle", Clip("idle", 1.0f, true)).AddState("die", Clip("die", 2.0f, false));
  c.AddTransition("idle", "die", {Cond::Trigger("die")});
  c.AddTransition("die", "idle", {Cond::Trigger("revive")});
  return c;
}

// [SECTION] Triggers and current clips

TEST_F(AnimatorTest, TriggerIsSeenByTheNextUpdateSoCallersStillSeeTheStateBeingLeft) {
  Animator* animator = MakeAnimator(IdleDie());
  RunFrames(3);
  animator->SetTrigger("die");
  EXPECT_EQ(animator->CurrentStateName(), "idle");
  EXPECT_EQ(animator->CurrentClips().size(), 1u);
  EXPECT_EQ(animator->CurrentClips()[0]->name, "idle") << "the clip counted for a wait is the one being left";
  EXPECT_TRUE(animator->IsTriggerSet("die"));

  RunFrames(1);
  EXPECT_EQ(animator->CurrentStateName(), "die");
  // The frame that takes the transition does not yet add its own 1/60 s to the new state.
  EXPECT_DOUBLE_EQ(animator->StateTimeSec(), 0.0) << "entering resets the clip time";
  EXPECT_FALSE(animator->IsTriggerSet("die")) << "the transition used the trigger up";
}

TEST_F(AnimatorTest, TriggerWaitsForATransitionThatTakesIt) {
  Animator* animator = MakeAnimator(IdleDie());
  RunFrames(1);
  animator->SetTrigger("revive");  // idle has no transition on it
  RunFrames(3);
  EXPECT_TRUE(animator->IsTriggerSet("revive")) << "no transition took it";
  EXPECT_EQ(animator->CurrentStateName(), "idle");
  // If revive stayed set, the first of the two frames below would enter die and the second would
  // go straight back to idle.
  animator->ResetTrigger("revive");
  animator->SetTrigger("die");
  RunFrames(2);
  EXPECT_EQ(animator->CurrentStateName(), "die") << "a reset trigger must not bounce the state straight back";

  animator->SetTrigger("die");  // die has no transition on die: it waits
  // Both triggers are pending, but an update takes one transition at most: revive leads to idle in
  // the first frame, and the waiting die is taken in the second.
  animator->SetTrigger("revive");
  RunFrames(1);
  EXPECT_EQ(animator->CurrentStateName(), "idle");
  RunFrames(1);
  EXPECT_EQ(animator->CurrentStateName(), "die") << "the waiting trigger is taken once its state is back";
  EXPECT_FALSE(animator->IsTriggerSet("die"));
}

TEST_F(AnimatorTest, CurrentClipsCountsTheClipOfTheCurrentState) {
  AnimatorController withEmpty;
  // A state may have no clip at all. It still counts as the current state, while CurrentClips is
  // empty.
  withEmpty.AddState("empty", nullptr).AddState("full", Clip("full", 1.0f, true));
  withEmpty.AddTransition("empty", "full", {Cond::Trigger("go")});

  Animator* bare = Make("bare")->AddComponent<Animator>();
  EXPECT_TRUE(bare->CurrentClips().empty()) << "no controller, no state";
  EXPECT_EQ(bare->CurrentStateName(), "");

  Animator* animator = MakeAnimator(withEmpty);
  RunFrames(1);
  EXPECT_EQ(animator->CurrentStateName(), "empty");
  EXPECT_TRUE(animator->CurrentClips().empty()) << "a state playing nothing has no clip";
  animator->SetTrigger("go");
  RunFrames(1);
  EXPECT_EQ(animator->CurrentClips().size(), 1u);
}

TEST_F(AnimatorTest, UnknownParametersLogOnceAndChangeNothing) {
  // Capturing starts before the animator exists, so no message can slip by. Each wrong name may
  // log a single line, even though dei is set twice.
  LogCapture logs;
  Animator* animator = MakeAnimator(IdleDie());
  animator->SetTrigger("dei");
  animator->SetTrigger("dei");
  animator->SetBool("die", true);  // a trigger, not a bool
  // An unknown bool reads as false.
  EXPECT_FALSE(animator->GetBool("fevre"));
  RunFrames(2);
  EXPECT_EQ(animator->CurrentStateName(), "idle");
  EXPECT_EQ(logs.Count("'dei'"), 1);
  EXPECT_EQ(logs.Count("'die'"), 1);
  EXPECT_EQ(logs.Count("'fevre'"), 1);
}

// [SECTION] Transitions

struct TransitionCase {
  const char* name;
  std::function<void(AnimatorController&)> build;  // adds to A (1 s loop) and B (0.5 s loop)
  std::function<void(Animator&)> act;              // after one frame in A
  // Counted after act. The animator has already spent one frame in A by then, which matters for
  // the exit time cases.
  int frames;
  const char* expected;
};

TEST_F(AnimatorTest, TransitionsTakeTheirConditions) {
  const std::vector<TransitionCase> cases = {
      {"trigger", [](auto& c) { c.AddTransition("A", "B", {Cond::Trigger("t")}); },
       [](Animator& a) { a.SetTrigger("t"); }, 1, "B"},
      {"bool true", [](auto& c) { c.AddTransition("A", "B", {Cond::Bool("f", true)}); },
       [](Animator& a) { a.SetBool("f", true); }, 1, "B"},
      {"bool false is not true", [](auto& c) { c.AddTransition("A", "B", {Cond::Bool("f", true)}); },
       [](Animator& a) { a.SetBool("f", false); }, 5, "A"},
      {"bool equals false",
       [](auto& c) {
         // f starts at true because a start at false would make the transition due in the frame
         // before act, and the case would then prove nothing about SetBool.
         c.parameters.push_back({"f", AnimatorParameterType::Bool, true});
         c.AddTransition("A", "B", {Cond::Bool("f", false)});
       },
       [](Animator& a) { a.SetBool("f", false); }, 1, "B"},
      {"all conditions needed",
       [](auto& c) { c.AddTransition("A", "B", {Cond::Trigger("t"), Cond::Bool("f", true)}); },
       [](Animator& a) { a.SetTrigger("t"); }, 3, "A"},
      {"any state", [](auto& c) { c.AddAnyStateTransition("B", {Cond::Trigger("t")}); },
       [](Animator& a) { a.SetTrigger("t"); }, 1, "B"},
      {"any state before the state's own",
       [](auto& c) {
         c.AddState("C", Clip("C", 1.0f, true));
         // The same trigger fits both transitions, and A's own is added first. Ending in B shows
         // that transitions from any state are tried before those of the current state, whatever
         // the order of adding.
         c.AddTransition("A", "C", {Cond::Trigger("t")});
         c.AddAnyStateTransition("B", {Cond::Trigger("t")});
       },
       [](Animator& a) { a.SetTrigger("t"); }, 1, "B"},
      {"exit time not yet", [](auto& c) { c.AddExitTransition("A", "B", 2.0f); }, [](Animator&) {}, 118, "A"},
      {"exit time after two plays", [](auto& c) { c.AddExitTransition("A", "B", 2.0f); }, [](Animator&) {}, 119,
       "B"},
      {"exit time waits for its condition",
       [](auto& c) { c.AddExitTransition("A", "B", 1.0f, {Cond::Bool("f", true)}); },
       [](Animator& a) { a.SetBool("f", true); }, 30, "A"},
  };
  for (const TransitionCase& c : cases) {
    // Built anew for each case, since build adds its own transitions and sometimes states or
    // parameters.
    AnimatorController controller;
    controller.AddState("A", Clip("A", 1.0f, true)).AddState("B", Clip("B", 0.5f, true));
    c.build(controller);
    Animator* animator = MakeAnimator(controller, c.name);
    RunFrames(1);
    c.act(*animator);
    // For an exit time of 2.0 on the 1 s clip, 1 + 118 frames are 119 / 60 = 1.98 plays and stay
    // in A, while 1 + 119 frames are exactly 2.0 plays and already leave. In the last case the
    // bool is true, but 31 frames are only 0.52 plays, so the exit time of 1.0 holds the state.
    RunFrames(c.frames);
    EXPECT_EQ(animator->CurrentStateName(), c.expected) << c.name;
    Destroy(&animator->GetGameObject());
  }
}

TEST_F(AnimatorTest, AnyStateTransitionRestartsItsOwnStateOnlyWhenAllowed) {
  for (const bool toSelf : {false, true}) {
    AnimatorController c;
    c.AddState("A", Clip("A", 1.0f, true)).AddState("die", Clip("die", 1.0f, false));
    c.AddAnyStateTransition("die", {Cond::Trigger("die")}, toSelf);
    Animator* animator = MakeAnimator(c, toSelf ? "self" : "noself");
    RunFrames(1);
    animator->SetTrigger("die");
    // The first of these frames enters die and the other nine bring its time to 0.15 s, so a
    // restart can be told from simply playing on.
    RunFrames(10);
    ASSERT_EQ(animator->CurrentStateName(), "die");
    animator->SetTrigger("die");
    RunFrames(1);
    // After one more frame the time is 0 when the state restarted and 10 / 60 s when it was not
    // allowed to.
    EXPECT_EQ(animator->StateTimeSec() == 0.0, toSelf) << "toSelf " << toSelf;
  }
}

TEST_F(AnimatorTest, BoolStateHoldsWithoutRestartingAndLeavesWhenCleared) {
  AnimatorController c;
  c.AddState("run", Clip("run", 1.0f, true)).AddState("fever", Clip("fever", 1.0f, true));
  // This condition stays true in each frame while fever runs. Without the toSelf argument the
  // transition does not enter its own state again, so the clip plays on.
  c.AddAnyStateTransition("fever", {Cond::Bool("fever", true)});
  c.AddTransition("fever", "run", {Cond::Bool("fever", false)});
  Animator* animator = MakeAnimator(c);
  RunFrames(1);
  animator->SetBool("fever", true);
  EXPECT_TRUE(animator->GetBool("fever"));
  RunFrames(1);
  EXPECT_EQ(animator->CurrentStateName(), "fever");
  RunFrames(20);
  EXPECT_NEAR(animator->StateTimeSec(), 20.0 / 60.0, 1e-9) << "a bool that stays true does not re-enter";
  // One change does both jobs: it makes the way back to run due and stops the transition from any
  // state from pulling the animator into fever again.
  animator->SetBool("fever", false);
  RunFrames(1);
  EXPECT_EQ(animator->CurrentStateName(), "run");
}

TEST_F(AnimatorTest, PlayJumpsToAStateAndUnknownNamesLogOnce) {
  LogCapture logs;
  Animator* animator = MakeAnimator(IdleDie());
  RunFrames(5);
  // Unlike a trigger, Play takes effect at once, without waiting for an update, and starts the
  // clip at 0.
  animator->Play("die");
  EXPECT_EQ(animator->CurrentStateName(), "die");
  EXPECT_DOUBLE_EQ(animator->StateTimeSec(), 0.0);
  // A name that no state has leaves the current state alone and logs once for both calls.
  animator->Play("dead");
  animator->Play("dead");
  EXPECT_EQ(animator->CurrentStateName(), "die");
  EXPECT_EQ(logs.Count("'dead'"), 1);
}

// [SECTION] Events

TEST_F(AnimatorTest, EventsFireOncePerPassAtTheirTimes) {
  AnimatorController c;
  c.AddState("loop", Clip("loop", 1.0f, true, {{0.0f, "a"}, {0.5f, "b"}}));
  MakeAnimator(c);
  // The event at 0.5 s falls on frames 30, 90 and 150. The last of them is the final frame of the
  // run, so an event that came one frame late would be missing.
  RunFrames(150);  // 2.5 s of play
  // Frame 1 enters (time-0 event); the loop wraps at frames 60 and 120.
  EXPECT_EQ(log_, (std::vector<std::string>{"r:a@1", "r:b@30", "r:a@60", "r:b@90", "r:a@120", "r:b@150"}));
}

TEST_F(AnimatorTest, NonLoopingClipFiresEachEventOnceAndEndEventsAtTheEnd) {
  AnimatorController c;
  // The third event lies at 9 s, far beyond the 0.5 s clip. It is delivered together with the one
  // at the end, which gives two b lines in frame 30.
  c.AddState("once", Clip("once", 0.5f, false, {{0.25f, "a"}, {0.5f, "b"}, {9.0f, "b"}}));
  MakeAnimator(c);
  // 2 s of play, four times the clip's length, would expose an event that repeats after the end.
  RunFrames(120);
  EXPECT_EQ(log_, (std::vector<std::string>{"r:a@15", "r:b@30", "r:b@30"}))
      << "an event past the end fires with the end, and nothing repeats";
}

TEST_F(AnimatorTest, EnteringAStateFiresItsTimeZeroEvents) {
  AnimatorController c;
  c.AddState("idle", Clip("idle", 1.0f, true)).AddState("dig", Clip("dig", 1.0f, false, {{0.0f, "a"}}));
  c.AddTransition("idle", "dig", {Cond::Trigger("dig")});
  Animator* animator = MakeAnimator(c);
  RunFrames(10);
  // Set after frame 10, so dig is entered in frame 11 and its event fires in that same frame.
  animator->SetTrigger("dig");
  RunFrames(5);
  EXPECT_EQ(log_, (std::vector<std::string>{"r:a@11"}));
}

TEST_F(AnimatorTest, EventsReachEveryComponentOfferingThemAndUnknownOnesLogOnce) {
  LogCapture logs;
  AnimatorController c;
  c.AddState("loop", Clip("loop", 0.25f, true, {{0.1f, "a"}, {0.2f, "nobody"}}));
  Animator* animator = MakeAnimator(c);
  // Added after the animator was set up, so the receivers cannot be fixed at the moment the
  // controller is given.
  animator->GetGameObject().AddComponent<Receiver>(log_, "s");
  RunFrames(60);  // four passes
  EXPECT_EQ(Count("r:a@6"), 1);
  EXPECT_EQ(Count("s:a@6"), 1);
  // Four passes of 15 frames, each with one a for two receivers, make 8 lines. The event nobody is
  // also due in each pass, yet it logs once and adds no line here.
  EXPECT_EQ(log_.size(), 8u);
  EXPECT_EQ(logs.Count("'nobody'"), 1);
}

TEST_F(AnimatorTest, AnEventThatDestroysItsObjectEndsTheUpdate) {
  AnimatorController c;
  // Both events are due in the same update. Once the first has destroyed the object, the second
  // must not be delivered.
  c.AddState("loop", Clip("loop", 1.0f, true, {{0.1f, "kill"}, {0.1f, "a"}}));
  MakeAnimator(c);
  RunFrames(30);
  EXPECT_EQ(log_, (std::vector<std::string>{"r:kill@6"}));
}

TEST_F(AnimatorTest, AnEventThatHidesItsObjectEndsTheUpdate) {
  AnimatorController c;
  c.AddState("A", Clip("A", 0.2f, false, {{0.1f, "switch"}, {0.1f, "a"}}))
      .AddState("B", Clip("B", 1.0f, false, {{0.0f, "b"}}));
  // Half of the 0.2 s clip is 0.1 s, which is also the time of both events.
  c.AddExitTransition("A", "B", 0.5f);  // due in the same update as the events
  Animator* animator = MakeAnimator(c);
  GameObject& go = animator->GetGameObject();
  // A second receiver checks that delivery stops between components too: s must not get the switch
  // event after r has hidden the object.
  go.AddComponent<Receiver>(log_, "s");
  receiver_->onSwitch = [&go] { go.SetActive(false); };
  RunFrames(10);
  EXPECT_EQ(log_, (std::vector<std::string>{"r:switch@6"})) << "no receiver, event or transition after it";
  EXPECT_EQ(animator->CurrentStateName(), "A");
}

TEST_F(AnimatorTest, AnEventThatChangesTheStateEndsTheOldClipsEvents) {
  AnimatorController c;
  c.AddState("A", Clip("A", 1.0f, false, {{0.1f, "switch"}, {0.1f, "a"}}))
      .AddState("B", Clip("B", 1.0f, false, {{0.0f, "b"}}));
  Animator* animator = MakeAnimator(c);
  // The change happens in the middle of A's events: the event a, due at the same time, is dropped.
  // B's event at time 0 follows in the next update, hence frame 7 and not 6.
  receiver_->onSwitch = [animator] { animator->Play("B"); };
  RunFrames(10);
  EXPECT_EQ(log_, (std::vector<std::string>{"r:switch@6", "r:b@7"}));
  EXPECT_EQ(animator->CurrentStateName(), "B");
}

// [SECTION] Time: speed, time scale, sampler

TEST_F(AnimatorTest, ClipTimeRunsInGameTimeTimesBothSpeeds) {
  struct Case {
    const char* name;
    float animatorSpeed;
    float stateSpeed;
    double timeScale;
    // One second of play times the three factors: the case all gives 2 * 1.5 * 0.5 = 1.5. A
    // negative speed counts as 0 and does not play backwards.
    double expectedSec;  // after 60 frames
  };
  const Case cases[] = {
      {"normal", 1.0f, 1.0f, 1.0, 1.0},         {"animator twice", 2.0f, 1.0f, 1.0, 2.0},
      {"state half", 1.0f, 0.5f, 1.0, 0.5},     {"time scale", 1.0f, 1.0f, 0.25, 0.25},
      {"all", 2.0f, 1.5f, 0.5, 1.5},            {"frozen", 1.0f, 1.0f, 0.0, 0.0},
      {"negative speed stops", -1.0f, 1.0f, 1.0, 0.0},
  };
  for (const Case& c : cases) {
    AnimatorController controller;
    // The clip is 4 s long, so even the fastest case, at 2 s, neither wraps nor ends.
    controller.AddState("s", Clip("s", 4.0f, true), c.stateSpeed);
    Animator* animator = MakeAnimator(controller, c.name);
    animator->speed = c.animatorSpeed;
    Time::SetTimeScale(c.timeScale);
    RunFrames(60);
    EXPECT_NEAR(animator->StateTimeSec(), c.expectedSec, 1e-6) << c.name;
    EXPECT_NEAR(animator->NormalizedTime(), c.expectedSec / 4.0, 1e-6) << c.name;
    // The time scale is global and must be back at 1 before the next case or test runs.
    Time::SetTimeScale(1.0);
    Destroy(&animator->GetGameObject());
    RunFrames(1);
  }
}

TEST_F(AnimatorTest, SamplerSeesClipTimeWrappedOrHeld) {
  for (const bool loop : {true, false}) {
    // Built by hand because Clip returns a const clip, on which a sampler can no longer be set.
    auto clip = std::make_shared<AnimationClip>();
    clip->lengthSec = 1.0f;
    clip->loop = loop;
    std::vector<float> seen;
    GameObject* sampled = nullptr;
    clip->sampler = [&](GameObject& root, float timeSec) {
      sampled = &root;
      seen.push_back(timeSec);
    };
    AnimatorController c;
    c.AddState("s", clip);
    Animator* animator = MakeAnimator(c, loop ? "loop" : "once");
    // 75 frames are 1.25 s: the looping clip has wrapped to 0.25 s, and the other is held at its
    // end, 1 s.
    RunFrames(75);
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(sampled, &animator->GetGameObject());
    EXPECT_EQ(seen.front(), 0.0f) << "the start samples time 0";
    EXPECT_NEAR(seen.back(), loop ? 0.25f : 1.0f, 1e-4) << "loop " << loop;
    // The sampler refers to locals of this loop pass, so the animator is removed and a frame is
    // run before they go out of scope.
    Destroy(&animator->GetGameObject());
    RunFrames(1);
  }
}

// [SECTION] Lifecycle

TEST_F(AnimatorTest, ReappearingObjectStartsAgainFromTheDefaultState) {
  Animator* animator = MakeAnimator(IdleDie());
  RunFrames(2);
  animator->SetTrigger("die");
  RunFrames(30);
  ASSERT_EQ(animator->CurrentStateName(), "die");
  animator->GetGameObject().SetActive(false);
  animator->SetTrigger("die");  // pending when hidden: forgotten with the rest
  animator->GetGameObject().SetActive(true);
  // Checked without running a frame: showing the object again is enough to put it back into idle
  // and to drop the trigger.
  EXPECT_EQ(animator->CurrentStateName(), "idle");
  EXPECT_FALSE(animator->IsTriggerSet("die"));
  // A trigger that had survived would take the animator to die within these frames.
  RunFrames(3);
  EXPECT_EQ(animator->CurrentStateName(), "idle");
}

TEST_F(AnimatorTest, BadControllerEntriesAreSkippedWithALogLine) {
  LogCapture logs;
  AnimatorController c;
  c.AddState("A", Clip("A", 1.0f, true)).AddState("B", Clip("B", 1.0f, true));
  c.defaultState = "Z";
  // Comes before the good transition on the same trigger. If the bad entry used the trigger up,
  // the one to B could not fire.
  c.AddTransition("A", "nowhere", {Cond::Trigger("t")});
  c.AddTransition("A", "B", {Cond::Trigger("t")});
  Animator* animator = MakeAnimator(c);
  // No frame has run yet, so the start state is already chosen when the controller is set.
  EXPECT_EQ(animator->CurrentStateName(), "A") << "an unknown default falls back to the first state";
  animator->SetTrigger("t");
  RunFrames(1);
  EXPECT_EQ(animator->CurrentStateName(), "B") << "the good transition after the bad one still works";
  EXPECT_EQ(logs.Count("nowhere"), 1);
  EXPECT_EQ(logs.Count("'Z'"), 1);
}

}  // namespace
}  // namespace deepdrill::platform
