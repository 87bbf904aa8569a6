// Tweens driven by a headless engine (1/60 s frames).
//
// Index
//   [SECTION] Creators
//   [SECTION] Rounds and delay
//   [SECTION] Control
//   [SECTION] Lifetime
//   [SECTION] Sequences
//   [SECTION] Punch
//   [SECTION] Callbacks changing the set of tweens

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "LogCapture.h"
#include "platform/Component.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Math.h"
#include "platform/Transform.h"
#include "platform/Tween.h"

namespace deepdrill::platform {
namespace {

// Plays tweens and sequences on a headless engine and checks values, callbacks and handles after a
// known number of frames. A test creates tweens, runs frames, and reads the driven value together
// with the names its callbacks logged. Ends are mostly compared exactly, while values on the way
// get a tolerance. Many tests run one or more frames past the nominal end, so that rounding in the
// summed frame times cannot leave a tween just short of it. The lifetime tests destroy objects
// while tweens run, where callbacks into them must stop.
constexpr double kFrameSec = Engine::kHeadlessFrameSec;

// The caller picks the tolerance, since a value read halfway carries more frame rounding than one
// read at the end.
void ExpectVec(Vector3 actual, Vector3 expected, float tolerance, const std::string& what) {
  EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
  EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
  EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

class TweenTest : public test::EngineFixture {
 protected:
  /// Frames covering seconds of play (the first tween step comes with the first frame).
  static int Frames(double seconds) { return static_cast<int>(seconds / kFrameSec + 0.5); }

  // Names of the callbacks run so far, in order. Tests that loop over cases and read it clear it
  // at the start of each case.
  std::vector<std::string> events_;
  // Makes a callback that logs its name. It copies the name but holds a pointer to the fixture, so
  // it may only run while the test lives.
  std::function<void()> Note(std::string what) {
    return [this, what] { events_.push_back(what); };
  }
};

// [SECTION] Creators

TEST_F(TweenTest, MoveReachesExactlyItsEndAndCompletesOnce) {
  GameObject* go = Make("mover");
  // Values where start + (end - start) misses end in floats: the end must still be exact.
  const Vector3 start{3.0f, -2.7f, 1.1f};
  const Vector3 end{0.7f, 0.1f, -0.35f};
  go->GetTransform().SetPosition(start);
  int completions = 0;
  Tween tween = Tweens::MoveTo(go->GetTransform(), end, 0.5f).OnComplete([&] { ++completions; });
  EXPECT_EQ(tween.Duration(), 0.5f);

  // 15 frames are 0.25 s, half the duration. Out-quad gives 1 - (1 - 0.5)^2 = 0.75 there.
  RunFrames(15);  // half time: out-quad, the default, has covered three quarters
  ExpectVec(go->GetTransform().Position(), start + (end - start) * 0.75f, 1e-3f, "halfway");
  EXPECT_TRUE(tween.IsActive());
  EXPECT_EQ(completions, 0);

  RunFrames(Frames(0.5) + 1);
  EXPECT_EQ(go->GetTransform().Position(), end);
  EXPECT_EQ(completions, 1);
  EXPECT_FALSE(tween.IsActive());
  // Elapsed stops at the duration, although more frames than that have run by now.
  EXPECT_FLOAT_EQ(tween.Elapsed(), 0.5f);

  // Done means done: no more writes and no second completion.
  go->GetTransform().SetPosition({9, 9, 9});
  RunFrames(10);
  EXPECT_EQ(go->GetTransform().Position(), Vector3(9, 9, 9));
  EXPECT_EQ(completions, 1);
  // A finished tween ignores both calls, even Kill(true), which would complete a running one. The
  // count below must stay at 1.
  tween.Complete();
  tween.Kill(true);
  EXPECT_EQ(completions, 1);
}

TEST_F(TweenTest, EachCreatorDrivesItsOwnValueOnly) {
  struct Case {
    const char* name;
    std::function<Tween(Transform&)> make;
    std::function<Vector3(const Transform&)> read;
    Vector3 expected;
  };
  // The parent is moved and scaled so that world and local values differ.
  const Vector3 p0{1, 2, 3};
  const Case cases[] = {
      {"MoveXTo", [](Transform& t) { return Tweens::MoveXTo(t, 20, 0.2f); },
       [](const Transform& t) { return t.Position(); }, {20, 10 + 2 * 2, 3 * 2}},
      {"MoveYTo", [](Transform& t) { return Tweens::MoveYTo(t, -4, 0.2f); },
       [](const Transform& t) { return t.Position(); }, {10 + 2 * 1, -4, 3 * 2}},
      {"MoveZTo", [](Transform& t) { return Tweens::MoveZTo(t, 7, 0.2f); },
       [](const Transform& t) { return t.Position(); }, {10 + 2 * 1, 10 + 2 * 2, 7}},
      {"LocalMoveTo", [](Transform& t) { return Tweens::LocalMoveTo(t, {-1, -2, -3}, 0.2f); },
       [](const Transform& t) { return t.LocalPosition(); }, {-1, -2, -3}},
      {"LocalMoveXTo", [](Transform& t) { return Tweens::LocalMoveXTo(t, 5, 0.2f); },
       [](const Transform& t) { return t.LocalPosition(); }, {5, 2, 3}},
      {"LocalMoveYTo", [](Transform& t) { return Tweens::LocalMoveYTo(t, 5, 0.2f); },
       [](const Transform& t) { return t.LocalPosition(); }, {1, 5, 3}},
      {"LocalMoveZTo", [](Transform& t) { return Tweens::LocalMoveZTo(t, 5, 0.2f); },
       [](const Transform& t) { return t.LocalPosition(); }, {1, 2, 5}},
      {"ScaleTo vector", [](Transform& t) { return Tweens::ScaleTo(t, {2, 3, 4}, 0.2f); },
       [](const Transform& t) { return t.LocalScale(); }, {2, 3, 4}},
      {"ScaleTo uniform", [](Transform& t) { return Tweens::ScaleTo(t, 0.5f, 0.2f); },
       [](const Transform& t) { return t.LocalScale(); }, {0.5f, 0.5f, 0.5f}},
      {"ScaleXTo", [](Transform& t) { return Tweens::ScaleXTo(t, 3, 0.2f); },
       [](const Transform& t) { return t.LocalScale(); }, {3, 1, 1}},
      {"ScaleYTo", [](Transform& t) { return Tweens::ScaleYTo(t, 3, 0.2f); },
       [](const Transform& t) { return t.LocalScale(); }, {1, 3, 1}},
      {"ScaleZTo", [](Transform& t) { return Tweens::ScaleZTo(t, 3, 0.2f); },
       [](const Transform& t) { return t.LocalScale(); }, {1, 1, 3}},
      {"LocalRotateTo", [](Transform& t) { return Tweens::LocalRotateTo(t, 90, 0.2f); },
       [](const Transform& t) { return t.LocalRotation() * Vector3{1, 0, 0}; }, {0, 1, 0}},
  };
  GameObject* parent = Make("parent");
  parent->GetTransform().SetPosition({10, 10, 0});
  parent->GetTransform().SetLocalScale({2, 2, 2});
  for (const Case& c : cases) {
    GameObject* go = Make(c.name, parent);
    go->GetTransform().SetLocalPosition(p0);
    Tween tween = c.make(go->GetTransform());
    RunFrames(Frames(0.2) + 1);
    // Compares all three components, so a creator that also wrote a neighbouring axis would fail.
    ExpectVec(c.read(go->GetTransform()), c.expected, 1e-4f, c.name);
    EXPECT_FALSE(tween.IsActive()) << c.name;
  }
}

TEST_F(TweenTest, FloatColourAndVectorTweensGoThroughTheirSetters) {
  float size = 3.0f;
  Color colour = Color::White();
  Vector3 point{};
  // Linear from 3 to 2, hence 2.5 after 9 of its 18 frames.
  Tweens::To([&] { return size; }, [&](float v) { size = v; }, 2.0f, 0.3f).SetEase(Ease::Linear);
  Tweens::To([&] { return colour; }, [&](Color c) { colour = c; }, Color::Clear(), 0.3f).SetEase(Ease::OutBack);
  Tweens::To([&] { return point; }, [&](Vector3 v) { point = v; }, Vector3{4, 5, 6}, 0.3f);
  RunFrames(9);  // halfway
  EXPECT_NEAR(size, 2.5f, 1e-3f);
  // An overshooting curve must not push a colour out of [0, 1].
  EXPECT_GE(colour.a, 0.0f);
  // Out-back is already past its end at half time, about 1.09 with the usual formula. Going from
  // alpha 1 to 0, that would give about -0.09 without the clamp.
  EXPECT_LE(colour.a, 0.5f);
  RunFrames(10);
  EXPECT_EQ(size, 2.0f);
  EXPECT_EQ(colour, Color::Clear());
  EXPECT_EQ(point, Vector3(4, 5, 6));
}

TEST_F(TweenTest, ZeroDurationArrivesOnTheFirstStep) {
  GameObject* go = Make("camera");
  int completions = 0;
  Tweens::LocalMoveTo(go->GetTransform(), {4, 5, -10}, 0.0f).SetEase(Ease::Linear).OnComplete([&] { ++completions; });
  // One frame must both write the end value and complete, with no division by the zero duration
  // spoiling the value.
  RunFrames(1);
  EXPECT_EQ(go->GetTransform().LocalPosition(), Vector3(4, 5, -10));
  EXPECT_EQ(completions, 1);
}

// [SECTION] Rounds and delay

TEST_F(TweenTest, LoopKindsGoAroundAsTold) {
  struct Case {
    const char* name;
    int loops;
    LoopType type;
    // 0.6 s is one full round plus 0.2 s, half of the second. Restart is at 0.5 on the way up,
    // yoyo at 0.5 on the way back, and incremental at 1 + 0.5.
    float atQuarterOfRoundTwo;  // 0.6 s into rounds of 0.4 s
    // Yoyo ends where its last round leads: at 1 after an odd number of rounds and back at 0 after
    // an even one. Incremental adds 1 in each of its three rounds.
    float atEnd;
  };
  const Case cases[] = {
      {"restart", 3, LoopType::Restart, 0.5f, 1.0f},
      {"yoyo odd", 3, LoopType::Yoyo, 0.5f, 1.0f},
      {"yoyo even", 2, LoopType::Yoyo, 0.5f, 0.0f},
      {"incremental", 3, LoopType::Incremental, 1.5f, 3.0f},
  };
  for (const Case& c : cases) {
    GameObject* go = Make(c.name);
    int completions = 0;
    Tween tween = Tweens::LocalMoveXTo(go->GetTransform(), 1.0f, 0.4f)
                      .SetEase(Ease::Linear)
                      .SetLoops(c.loops, c.type)
                      .OnComplete([&] { ++completions; });
    RunFrames(Frames(0.6));
    EXPECT_NEAR(go->GetTransform().LocalPosition().x, c.atQuarterOfRoundTwo, 1e-3f) << c.name;
    EXPECT_EQ(tween.CompletedLoops(), 1) << c.name;
    // The rest of the rounds plus two frames: 38 frames for three loops, 14 for two.
    RunFrames(Frames(0.4 * c.loops - 0.6) + 2);
    EXPECT_EQ(go->GetTransform().LocalPosition().x, c.atEnd) << c.name;
    // Completion belongs to the whole tween and not to each round.
    EXPECT_EQ(completions, 1) << c.name;
    EXPECT_EQ(tween.CompletedLoops(), c.loops) << c.name;
  }
}

TEST_F(TweenTest, YoyoGoesThereAndBackForEverUntilKilled) {
  GameObject* go = Make("bob");
  go->GetTransform().SetLocalPosition({0, 2, 0});
  // A loop count of -1 repeats without end.
  Tween bob = Tweens::LocalMoveYTo(go->GetTransform(), 1.0f, 0.25f).SetEase(Ease::Linear).SetLoops(-1, LoopType::Yoyo);
  // The extremes start at the opposite ends, so each gets near its limit only if the object really
  // travels there.
  float lowest = 2.0f;
  float highest = 1.0f;
  for (int i = 0; i < Frames(10.0); ++i) {
    RunFrames(1);
    lowest = std::min(lowest, go->GetTransform().LocalPosition().y);
    highest = std::max(highest, go->GetTransform().LocalPosition().y);
  }
  EXPECT_TRUE(bob.IsActive());
  // One frame moves the object by 1/15, so a turn may fall between two frames and be missed by
  // about 0.03. The two checks after these allow no overshoot at all.
  EXPECT_NEAR(lowest, 1.0f, 0.05f);
  EXPECT_NEAR(highest, 2.0f, 0.05f);
  EXPECT_GE(lowest, 1.0f);
  EXPECT_LE(highest, 2.0f);
  bob.Kill();
  // Kill leaves the value where it was, neither finishing the move nor going back to the start.
  const Vector3 held = go->GetTransform().LocalPosition();
  RunFrames(10);
  EXPECT_EQ(go->GetTransform().LocalPosition(), held);
}

TEST_F(TweenTest, DelayHoldsTheStartAndReadsItWhenItEnds) {
  GameObject* go = Make("slider");
  Tween slide = Tweens::LocalMoveXTo(go->GetTransform(), 1.0f, 0.5f)
                    .SetEase(Ease::Linear)
                    .SetDelay(0.5f)
                    .OnStart(Note("start"))
                    .OnComplete(Note("complete"));
  RunFrames(Frames(0.25));
  EXPECT_EQ(go->GetTransform().LocalPosition().x, 0.0f);
  EXPECT_TRUE(slide.IsPlaying());
  // During the delay the tween counts as playing, but Elapsed leaves the waiting time out.
  EXPECT_EQ(slide.Elapsed(), 0.0f);
  // Moved during the delay: the tween starts from here.
  go->GetTransform().SetLocalPosition({5, 0, 0});
  RunFrames(Frames(0.5));
  // 0.75 s in all is 0.25 s into the move, halfway from 5 to 1. Had the start been read at
  // creation, x would be 0.5 here.
  EXPECT_NEAR(go->GetTransform().LocalPosition().x, 3.0f, 0.05f);
  // The start callback has run after the delay, and the completion is still to come.
  EXPECT_EQ(events_, std::vector<std::string>{"start"});
  RunFrames(Frames(0.25) + 1);
  EXPECT_EQ(go->GetTransform().LocalPosition().x, 1.0f);
  EXPECT_EQ(events_, (std::vector<std::string>{"start", "complete"}));
}

TEST_F(TweenTest, IgnoringTheTimeScaleFollowsUnscaledTime) {
  float scaled = 0.0f;
  float unscaled = 0.0f;
  Tweens::To([&] { return scaled; }, [&](float v) { scaled = v; }, 1.0f, 1.0f).SetEase(Ease::Linear);
  Tweens::To([&] { return unscaled; }, [&](float v) { unscaled = v; }, 1.0f, 1.0f)
      .SetEase(Ease::Linear)
      .SetUpdate(true);
  // The game paused by a zero time scale: only the second goes on.
  GetEngine().Tweens().Update(0.0f, 0.5f);
  EXPECT_EQ(scaled, 0.0f);
  EXPECT_NEAR(unscaled, 0.5f, 1e-5f);
  // With a single argument both clocks advance by it, which takes the unscaled tween from 0.5 to
  // 0.75.
  GetEngine().Tweens().Update(0.25f);
  EXPECT_NEAR(scaled, 0.25f, 1e-5f);
  EXPECT_NEAR(unscaled, 0.75f, 1e-5f);
}

// [SECTION] Control

TEST_F(TweenTest, PauseCompleteAndKillDoWhatTheySay) {
  GameObject* go = Make("panel");
  Transform& tf = go->GetTransform();
  Tween paused = Tweens::LocalMoveXTo(tf, 1.0f, 0.5f).SetEase(Ease::Linear).OnComplete(Note("paused done"));
  Tween completed = Tweens::ScaleTo(tf, 2.0f, 0.5f).OnComplete(Note("completed done"));
  Tween killed = Tweens::LocalMoveYTo(tf, 1.0f, 0.5f).SetEase(Ease::Linear).OnComplete(Note("killed done"));
  // Six frames, 0.1 s, leave all three tweens well short of their ends.
  RunFrames(6);
  paused.Pause();
  // Complete writes the end value and runs the callback at once, without waiting for a frame.
  // Kill, right after it, does neither.
  completed.Complete();
  killed.Kill();
  EXPECT_EQ(tf.LocalScale(), Vector3(2, 2, 2));
  EXPECT_EQ(events_, std::vector<std::string>{"completed done"});
  // Holds the paused x and the killed y together, so one comparison shows that neither moves on.
  const Vector3 held = tf.LocalPosition();
  RunFrames(30);
  EXPECT_EQ(tf.LocalPosition(), held);
  EXPECT_FALSE(paused.IsPlaying());
  // A paused tween stays active and can go on later. A killed one cannot.
  EXPECT_TRUE(paused.IsActive());
  EXPECT_FALSE(killed.IsActive());
  paused.Play();
  // 0.1 s was played before the pause, so 0.4 s remain. The 30 frames spent paused do not count.
  RunFrames(Frames(0.4) + 1);
  EXPECT_EQ(tf.LocalPosition().x, 1.0f);
  EXPECT_EQ(events_, (std::vector<std::string>{"completed done", "paused done"}));
  // A handle to nothing, or to a finished tween, is safe to use.
  Tween none;
  // Every setter on an empty handle must still return a handle, otherwise the chain could not go
  // on. The callback never runs.
  none.SetEase(Ease::InBack).SetLoops(3).OnComplete(Note("never")).Kill(true);
  killed.Complete();
  EXPECT_FALSE(none.IsActive());
  EXPECT_EQ(events_.size(), 2u);
}

TEST_F(TweenTest, KillTweensOfStopsOnlyThatTarget) {
  GameObject* a = Make("a");
  GameObject* b = Make("b");
  Tweens::LocalMoveXTo(a->GetTransform(), 1.0f, 0.5f).OnComplete(Note("a move"));
  Tweens::ScaleTo(a->GetTransform(), 2.0f, 0.5f).OnComplete(Note("a scale"));
  Tweens::LocalMoveXTo(b->GetTransform(), 1.0f, 0.5f).OnComplete(Note("b move"));
  float linked = 0.0f;
  // A tween made from a getter and a setter names no object. The link is what lets the kill by
  // object below find it.
  Tweens::To([&] { return linked; }, [&](float v) { linked = v; }, 1.0f, 0.5f).SetLink(*b).OnComplete(Note("b linked"));
  RunFrames(3);
  // Returns how many tweens it stopped. Without the second argument they stop where they are and
  // their callbacks stay silent.
  EXPECT_EQ(Tweens::KillTweensOf(a->GetTransform()), 2);
  // With true, the tweens jump to their ends and complete first, so both of b's callbacks run, in
  // the order the tweens were made.
  EXPECT_EQ(Tweens::KillTweensOf(*b, true), 2);
  EXPECT_EQ(b->GetTransform().LocalPosition().x, 1.0f);
  EXPECT_EQ(linked, 1.0f);
  EXPECT_EQ(events_, (std::vector<std::string>{"b move", "b linked"}));
  // The count is zero at once, without a frame in between to clear the killed tweens away.
  EXPECT_EQ(GetEngine().Tweens().ActiveCount(), 0);
}

// [SECTION] Lifetime

TEST_F(TweenTest, DestroyedTargetStopsItsTweensSilently) {
  GameObject* parent = Make("parent");
  GameObject* child = Make("child", parent);
  GameObject* other = Make("other");
  int writes = 0;
  float value = 0.0f;
  // The next three tweens are tied to the doomed object in three ways: directly, through a child
  // destroyed along with it, and through a link to that child.
  Tween own = Tweens::LocalMoveXTo(parent->GetTransform(), 5.0f, 0.5f).OnComplete(Note("parent done"));
  Tween below = Tweens::ScaleTo(child->GetTransform(), 3.0f, 0.5f).OnComplete(Note("child done"));
  Tween linked = Tweens::To([&] { return value; },
                            [&](float v) {
                              value = v;
                              ++writes;
                            },
                            1.0f, 0.5f)
                     .SetLink(*child)
                     .OnComplete(Note("linked done"));
  Tween survivor = Tweens::LocalMoveXTo(other->GetTransform(), 1.0f, 0.5f).OnComplete(Note("other done"));
  RunFrames(5);
  ASSERT_GT(writes, 0);
  Destroy(parent);
  // Read right after the destroy call with no frame between, so even a single write in the
  // following step would show.
  const int writesAtDestroy = writes;
  RunFrames(Frames(0.5) + 1);
  EXPECT_EQ(writes, writesAtDestroy);
  EXPECT_FALSE(own.IsActive());
  EXPECT_FALSE(below.IsActive());
  EXPECT_FALSE(linked.IsActive());
  EXPECT_EQ(events_, std::vector<std::string>{"other done"});
  EXPECT_EQ(other->GetTransform().LocalPosition().x, 1.0f);
  // The handles outlive the objects and stay harmless.
  own.Complete();
  // Asking for completion on a tween stopped by destruction must not bring its callback back. Only
  // the survivor's entry stays in the log.
  below.Kill(true);
  EXPECT_EQ(events_.size(), 1u);
}

TEST_F(TweenTest, DestroyedTargetInsideASequenceEndsTheWholeSequenceSilently) {
  // What comes later on the timeline may well touch the destroyed object, so nothing of the
  // sequence may run any more, even the parts bound to objects still alive.
  for (const bool nested : {false, true}) {
    events_.clear();
    const char* name = nested ? "inside a nested sequence" : "direct child";
    GameObject* doomed = Make("doomed");
    GameObject* kept = Make("kept");
    Tween doomedMove = Tweens::LocalMoveXTo(doomed->GetTransform(), 1.0f, 0.5f).OnComplete(Note("doomed done"));
    Sequence seq = Tweens::CreateSequence();
    if (nested) {
      Sequence inner = Tweens::CreateSequence();
      // The interval delays the doomed move to 0.1 s, so the nested case also covers a child that
      // does not start with its sequence.
      inner.AppendInterval(0.1f).Append(doomedMove).OnComplete(Note("inner done"));
      seq.Append(inner);
    } else {
      seq.Append(doomedMove);
    }
    // Join starts this move together with the item appended last, so the kept object is already
    // moving when the other one is destroyed.
    seq.Join(Tweens::LocalMoveXTo(kept->GetTransform(), 1.0f, 0.5f).OnComplete(Note("kept done")))
        .AppendCallback(Note("callback"))
        .OnComplete(Note("sequence done"));
    // 10 frames are about 0.17 s, past the nested interval, so the doomed move is under way in
    // both cases.
    RunFrames(10);
    Destroy(doomed);
    const float keptX = kept->GetTransform().LocalPosition().x;
    ASSERT_GT(keptX, 0.0f) << name;
    // 0.6 s covers the longer timeline, 0.1 s of waiting plus 0.5 s of moving, so anything still
    // alive would have finished.
    RunFrames(Frames(0.6) + 1);
    EXPECT_FALSE(seq.IsActive()) << name;
    // The kept object stops where it was, although its own target is still there.
    EXPECT_EQ(kept->GetTransform().LocalPosition().x, keptX) << name;
    EXPECT_TRUE(events_.empty()) << name;
    seq.Complete();
    EXPECT_TRUE(events_.empty()) << name;
  }
}

// A behaviour whose tween callbacks reach into itself: run once it is freed, they read freed memory.
class Blinker : public Component {
 public:
  explicit Blinker(std::vector<std::string>* log) : log_(log) {}
  void Note(const char* what) { log_->push_back(what); }

 private:
  // Points at the fixture's list, which outlives the component. The pointer itself lies inside the
  // component, so reading it after the component is freed is the error these tests guard against.
  std::vector<std::string>* log_;
};

TEST_F(TweenTest, CallbacksNeverRunOnceTheirComponentIsDestroyed) {
  struct Case {
    const char* name;
    // True when the loop below destroys the object between frames. Otherwise one of the tween's
    // own callbacks does it.
    bool destroyMidMove;
    std::function<Tween(Blinker*)> start;
  };
  // The callback captures a raw pointer to the component, as game code would, so stopping the
  // tween in time is the only protection.
  const auto destroyOwner = [](Blinker* b) { return [b] { Destroy(&b->GetGameObject()); }; };
  const auto note = [](Blinker* b, const char* what) { return [b, what] { b->Note(what); }; };
  const Case cases[] = {
      {"sequence, object destroyed mid-move", true,
       [&](Blinker* b) {
         // No SetLink here: the sequence is tied to the object only through the transform its
         // child moves.
         return Tweens::CreateSequence()
             .Append(Tweens::MoveXTo(b->GetTransform(), 5.0f, 0.2f))
             .AppendCallback(note(b, "callback"))
             .OnComplete(note(b, "complete"));
       }},
      // Destroyed within the very step that goes on to the next callback.
      {"sequence, object destroyed by an earlier callback", false,
       [&](Blinker* b) {
         // Both callbacks sit at 0.2 s and so come up in the same step. The sequence has to check
         // its targets between them and not just once a step.
         return Tweens::CreateSequence()
             .Append(Tweens::MoveXTo(b->GetTransform(), 5.0f, 0.2f))
             .AppendCallback(destroyOwner(b))
             .AppendCallback(note(b, "callback"))
             .OnComplete(note(b, "complete"));
       }},
      {"lone tween, object destroyed by its own update", false,
       [&](Blinker* b) {
         // With zero duration the first step both updates and finishes. The update destroys the
         // target, so the completion due right after it must be dropped.
         return Tweens::MoveXTo(b->GetTransform(), 5.0f, 0.0f).OnUpdate(destroyOwner(b)).OnComplete(note(b, "complete"));
       }},
  };
  for (const Case& c : cases) {
    events_.clear();
    GameObject* go = Make(c.name);
    Tween tween = c.start(go->AddComponent<Blinker>(&events_));
    // 5 frames are about 0.08 s, in the middle of the 0.2 s move. The zero-length tween has
    // already run its update by then.
    RunFrames(5);
    if (c.destroyMidMove) Destroy(go);
    // Past the end, with the destroyed memory freed at the end of the frames in between.
    RunFrames(Frames(0.2) + 3);
    EXPECT_TRUE(events_.empty()) << c.name;
    EXPECT_FALSE(tween.IsActive()) << c.name;
  }
}

TEST_F(TweenTest, SetLinkBindsSequencesAndFreeTweensToAComponent) {
  // Neither a free tween nor a sequence of them knows what its closures write into.
  for (const bool inSequence : {false, true}) {
    events_.clear();
    const char* name = inSequence ? "sequence" : "free tween";
    GameObject* go = Make(name);
    Blinker* owner = go->AddComponent<Blinker>(&events_);
    int writes = 0;
    float value = 0.0f;
    Tween tween = Tweens::To([&] { return value; },
                             [&](float v) {
                               value = v;
                               ++writes;
                             },
                             1.0f, 0.5f);
    // The handle whose end the test watches: the tween itself, or the sequence put in its place
    // below.
    Tween bound = tween;
    if (inSequence) {
      // Only the sequence is linked, not the tween inside it. The child's writes must stop all the
      // same, because the sequence alone drives it.
      bound = Tweens::CreateSequence().SetLink(*owner).Append(tween).AppendCallback([owner] { owner->Note("callback"); });
    } else {
      tween.SetLink(*owner);
    }
    bound.OnComplete([owner] { owner->Note("complete"); });
    RunFrames(5);
    ASSERT_GT(writes, 0) << name;
    // Destroys the component and not its object. The object stays alive, so a link that watched
    // only the object would miss this.
    Destroy(owner);
    const int writesAtDestroy = writes;
    RunFrames(Frames(0.5) + 3);
    EXPECT_EQ(writes, writesAtDestroy) << name;
    EXPECT_FALSE(bound.IsActive()) << name;
    EXPECT_TRUE(go->IsAlive()) << name;
    EXPECT_TRUE(events_.empty()) << name;
  }
}

// [SECTION] Sequences

TEST_F(TweenTest, SequenceAppendsJoinsWaitsAndCallsInTimelineOrder) {
  GameObject* go = Make("item");
  Transform& tf = go->GetTransform();
  Sequence seq = Tweens::CreateSequence();
  // Timeline: x runs from 0 to 0.5 s with y beside it until 0.25 s, cb1 comes at 0.5 s, the
  // interval lasts until 0.75 s, and the second x move ends at 1.25 s with cb2.
  seq.Append(Tweens::LocalMoveXTo(tf, 1.0f, 0.5f).SetEase(Ease::Linear).OnComplete(Note("x1")))
      .Join(Tweens::LocalMoveYTo(tf, 2.0f, 0.25f).SetEase(Ease::Linear).OnComplete(Note("y")))
      .AppendCallback(Note("cb1"))
      .AppendInterval(0.25f)
      .Append(Tweens::LocalMoveXTo(tf, 3.0f, 0.5f).SetEase(Ease::Linear).OnComplete(Note("x2")))
      .AppendCallback(Note("cb2"))
      .OnComplete(Note("done"));
  // The joined move adds nothing, being shorter than the one it runs beside: 0.5 + 0.25 + 0.5.
  EXPECT_FLOAT_EQ(seq.Duration(), 1.25f);
  // Children are driven by the sequence only: the engine counts one tween.
  RunFrames(1);
  EXPECT_EQ(GetEngine().Tweens().ActiveCount(), 1);

  RunFrames(Frames(0.3) - 1);
  // 18 frames in all, 0.3 s of a 0.5 s linear move. The y move has ended and logged before x,
  // though it was added later.
  EXPECT_NEAR(tf.LocalPosition().x, 0.6f, 1e-3f);
  EXPECT_EQ(tf.LocalPosition().y, 2.0f);
  EXPECT_EQ(events_, std::vector<std::string>{"y"});

  RunFrames(Frames(0.35));  // 0.65 s: inside the interval
  EXPECT_EQ(tf.LocalPosition().x, 1.0f);
  EXPECT_EQ(events_, (std::vector<std::string>{"y", "x1", "cb1"}));

  RunFrames(Frames(0.35));  // 1.0 s: the second move, started from where the first ended
  // 0.25 s into the second move, halfway from 1 to 3. This needs its start to be read when it is
  // reached, as x was 0 when the tween was made.
  EXPECT_NEAR(tf.LocalPosition().x, 2.0f, 1e-3f);

  RunFrames(Frames(0.25) + 1);
  EXPECT_EQ(tf.LocalPosition(), Vector3(3, 2, 0));
  // At 1.25 s three things fall together, and they run as child completion, then the appended
  // callback, then the sequence's own completion.
  EXPECT_EQ(events_, (std::vector<std::string>{"y", "x1", "cb1", "x2", "cb2", "done"}));
  EXPECT_FALSE(seq.IsActive());
}

TEST_F(TweenTest, SequenceOfTwoZoomsReadsTheSecondStartWhenReached) {
  float size = 3.0f;
  // Both zooms share this getter, so what the second one starts from depends entirely on when it
  // is called.
  auto get = [&] { return size; };
  auto set = [&](float v) { size = v; };
  Sequence zoom = Tweens::CreateSequence();
  zoom.Append(Tweens::To(get, set, 6.0f, 0.8f).SetEase(Ease::OutQuad))
      .Append(Tweens::To(get, set, 5.0f, 0.3f).SetEase(Ease::Linear));
  RunFrames(Frames(0.4));
  // Half of the 0.8 s zoom: out-quad has covered 0.75 of the way from 3 to 6, which gives 5.25.
  EXPECT_NEAR(size, 3.0f + 3.0f * 0.75f, 1e-3f);
  RunFrames(Frames(0.55));  // 0.95 s: half of the second, which starts at 6
  // Halfway from 6 to 5. A start read at creation would have been 3 and would give 4 here.
  EXPECT_NEAR(size, 5.5f, 1e-2f);
  RunFrames(Frames(0.2));
  EXPECT_EQ(size, 5.0f);
}

TEST_F(TweenTest, SequenceInsertPlacesItemsAtTimes) {
  std::vector<float> seen;
  float value = 0.0f;
  Sequence seq = Tweens::CreateSequence();
  // The tween occupies 0.5 to 0.75 s. The callback at 0.25 s is added after it but still runs
  // first, as time decides and not the order of adding.
  seq.Insert(0.5f, Tweens::To([&] { return value; }, [&](float v) { value = v; }, 1.0f, 0.25f))
      .InsertCallback(0.25f, [&] { seen.push_back(value); })
      .InsertCallback(1.0f, [&] { seen.push_back(value); });
  // The last callback stretches the sequence to 1.0 s, beyond the end of its only tween.
  EXPECT_FLOAT_EQ(seq.Duration(), 1.0f);
  RunFrames(Frames(1.0) + 1);
  EXPECT_EQ(seen, (std::vector<float>{0.0f, 1.0f}));
}

TEST_F(TweenTest, SequenceLoopsRewindOrPlayBackward) {
  struct Case {
    const char* name;
    LoopType type;
    std::vector<std::string> events;
    float endX;
  };
  const Case cases[] = {
      // Each round rewinds the children to their start and plays them again.
      {"restart", LoopType::Restart, {"first", "move", "last", "first", "move", "last", "done"}, 1.0f},
      // The second round plays backward: callbacks come in reverse and the move undoes itself.
      {"yoyo", LoopType::Yoyo, {"first", "move", "last", "first", "done"}, 0.0f},
  };
  for (const Case& c : cases) {
    events_.clear();
    GameObject* go = Make(c.name);
    Sequence seq = Tweens::CreateSequence();
    seq.AppendCallback(Note("first"))
        .Append(Tweens::LocalMoveXTo(go->GetTransform(), 1.0f, 0.3f).OnComplete(Note("move")))
        .AppendCallback(Note("last"))
        .SetLoops(2, c.type);
    seq.OnComplete(Note("done"));
    // 0.45 s is halfway through the second 0.3 s round, so x lies strictly between its ends
    // whichever way the round plays.
    RunFrames(Frames(0.45));
    EXPECT_GT(go->GetTransform().LocalPosition().x, 0.0f) << c.name;
    EXPECT_LT(go->GetTransform().LocalPosition().x, 1.0f) << c.name;
    // 0.75 s in all, past both rounds.
    RunFrames(Frames(0.3));
    EXPECT_EQ(go->GetTransform().LocalPosition().x, c.endX) << c.name;
    // On the way back, yoyo logs only "first" again. Neither "last", which sits at the turn, nor
    // the completion of the child is repeated.
    EXPECT_EQ(events_, c.events) << c.name;
  }
}

TEST_F(TweenTest, NestedSequencePlaysAtItsPlaceAndRewindsWithItsParent) {
  GameObject* go = Make("nested");
  Transform& tf = go->GetTransform();
  Sequence inner = Tweens::CreateSequence();
  inner.AppendCallback(Note("inner start"))
      .Append(Tweens::LocalMoveXTo(tf, 1.0f, 0.2f).SetEase(Ease::Linear))
      .AppendCallback(Note("inner end"));
  Sequence outer = Tweens::CreateSequence();
  // One round is 0.1 s of waiting plus the inner 0.2 s. The inner sequence must start afresh in
  // round two, although it finished in round one.
  outer.AppendInterval(0.1f).Append(inner).AppendCallback(Note("outer end")).SetLoops(2);
  outer.OnComplete(Note("done"));
  // Duration is that of one round, not of both loops.
  EXPECT_FLOAT_EQ(outer.Duration(), 0.3f);
  RunFrames(Frames(0.05));
  EXPECT_TRUE(events_.empty());
  RunFrames(Frames(0.15));  // 0.2 s
  // 0.2 s is 0.1 s into the inner sequence, half of its linear move.
  EXPECT_NEAR(tf.LocalPosition().x, 0.5f, 1e-3f);
  RunFrames(Frames(0.15));  // 0.35 s: second round, still in the interval, so rewound
  // Rewinding the parent puts the nested move back to its start at once, even before the inner
  // sequence is reached again.
  EXPECT_EQ(tf.LocalPosition().x, 0.0f);
  RunFrames(Frames(0.3));
  EXPECT_EQ(tf.LocalPosition().x, 1.0f);
  const std::vector<std::string> round{"inner start", "inner end", "outer end"};
  std::vector<std::string> expected = round;
  expected.insert(expected.end(), round.begin(), round.end());
  // The log holds each round's callbacks once and a single completion after the second.
  expected.push_back("done");
  EXPECT_EQ(events_, expected);
}

TEST_F(TweenTest, SequenceRefusesTweensAlreadyPlayingOrPlaced) {
  LogCapture log;
  float value = 0.0f;
  auto make = [&] { return Tweens::To([&] { return value; }, [&](float v) { value = v; }, 1.0f, 0.5f); };
  Tween running = make();
  // After one frame this tween has started playing, which is what makes it unfit for a sequence.
  RunFrames(1);
  Sequence first = Tweens::CreateSequence();
  Tween placed = make();
  // The first append is taken and the second refused, so the length stays at 0.5 s and not 1 s.
  first.Append(placed).Append(running);
  Sequence second = Tweens::CreateSequence();
  // Both are refused: the tween already belongs to the first sequence, and a sequence cannot
  // contain itself. The second one stays empty.
  second.Append(placed).Append(second);
  EXPECT_FLOAT_EQ(first.Duration(), 0.5f);
  EXPECT_EQ(second.Duration(), 0.0f);
  // One warning for each refusal: the running tween, the placed one and the sequence itself.
  EXPECT_EQ(log.Count(LogLevel::Warning), 3);
}

// [SECTION] Punch

TEST_F(TweenTest, PunchScaleWobblesAndReturnsExactlyToTheStart) {
  struct Case {
    const char* name;
    int vibrato;
    float elasticity;
    Ease ease;
    bool swingsBelowStart;
  };
  const Case cases[] = {
      {"label", 10, 1.0f, Ease::OutQuad, true},
      {"popup", 2, 1.0f, Ease::OutBack, true},
      {"stiff", 6, 0.0f, Ease::Linear, false},
  };
  const Vector3 start{2.0f, 2.0f, 1.0f};
  for (const Case& c : cases) {
    GameObject* go = Make(c.name);
    go->GetTransform().SetLocalScale(start);
    // A punch of 0.5 on x and y from a scale of 2 may reach 2.5 at most. With 0 on z, that axis
    // has to keep its exact value throughout.
    Tween punch = Tweens::PunchScale(go->GetTransform(), {0.5f, 0.5f, 0.0f}, 1.0f, c.vibrato, c.elasticity)
                      .SetEase(c.ease);
    float highest = start.x;
    float lowest = start.x;
    // Stops one frame short of the end, so the extremes are gathered while the punch is still
    // running.
    for (int i = 0; i < Frames(1.0) - 1; ++i) {
      RunFrames(1);
      const Vector3 s = go->GetTransform().LocalScale();
      EXPECT_EQ(s.z, start.z) << c.name;
      highest = std::max(highest, s.x);
      lowest = std::min(lowest, s.x);
    }
    EXPECT_GT(highest, start.x + 0.2f) << c.name;
    EXPECT_LE(highest, start.x + 0.5f) << c.name;
    if (c.swingsBelowStart) {
      // An elasticity of 1 lets the scale swing back below its start. With 0, the stiff case, it
      // only returns to the start and rises again.
      EXPECT_LT(lowest, start.x - 0.05f) << c.name;
    } else {
      EXPECT_GE(lowest, start.x - 1e-6f) << c.name;
    }
    RunFrames(2);
    // Exact, because a punch that ended slightly off would add up over repeated punches.
    EXPECT_EQ(go->GetTransform().LocalScale(), start) << c.name;
    EXPECT_FALSE(punch.IsActive()) << c.name;
  }
}

// [SECTION] Callbacks changing the set of tweens

TEST_F(TweenTest, CallbacksMayStartAndKillTweensMidStep) {
  GameObject* go = Make("hud");
  Transform& tf = go->GetTransform();
  Tween victim = Tweens::LocalMoveYTo(tf, 10.0f, 1.0f).SetEase(Ease::Linear);
  Tween follow;
  // Its completion runs while the engine is still stepping its tweens, so the callback adds to and
  // removes from the very set being walked.
  Tweens::LocalMoveXTo(tf, 1.0f, 0.1f).OnComplete([&] {
    follow = Tweens::ScaleTo(tf, 2.0f, 0.1f).OnComplete(Note("first follow done"));
    // Kills the victim mid-step, and the first follow-up too: it is in the engine already.
    Tweens::KillAll();
    // Created after KillAll, so it must survive that call and play to its end, though it was made
    // in the same step.
    follow = Tweens::ScaleTo(tf, 3.0f, 0.1f).OnComplete(Note("follow done"));
  });
  Tween selfKiller = Tweens::LocalMoveZTo(tf, 1.0f, 1.0f);
  // The callback kills the tween that is calling it. The step has to cope with that and must not
  // go on to complete it.
  selfKiller.OnUpdate([&] { selfKiller.Kill(); }).OnComplete(Note("self done"));
  RunFrames(Frames(0.1) + 1);
  // The victim moved for some frames and then stopped. It must hold this value through the frames
  // that follow.
  const float victimY = tf.LocalPosition().y;
  EXPECT_GT(victimY, 0.0f);
  EXPECT_FALSE(selfKiller.IsActive());
  RunFrames(Frames(0.1) + 1);
  EXPECT_EQ(tf.LocalPosition().y, victimY);
  EXPECT_EQ(tf.LocalScale(), Vector3(3, 3, 3));
  // The first follow-up is missing because KillAll stops tweens without completing them. The
  // self-killer stays silent for the same reason.
  EXPECT_EQ(events_, std::vector<std::string>{"follow done"});
}

}  // namespace
}  // namespace deepdrill::platform
