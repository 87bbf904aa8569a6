// Coroutines: waits, nesting, and every way a sequence stops.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "LogCapture.h"
#include "platform/Coroutine.h"
#include "platform/Engine.h"
#include "platform/Time.h"

namespace deepdrill::platform {
namespace {

// Runs sequences as member functions and writes what it sees.
class Sequencer : public Component {
 public:
  explicit Sequencer(std::vector<std::string>& out) : log(out) {}
  std::vector<std::string>& log;  // outlives the component, so a destroyed one can be checked
  // WaitThenMark adds scaled time here and WaitRealThenMark real time, so the two kinds of stamp
  // are not comparable.
  std::vector<double> stampsSec;
  bool flag = false;
  int steps = 0;
  // Set by the test from what StartCoroutine returns. The first segment runs before that, so a
  // sequence may read it only after its first wait.
  CoroutineId lastId = 0;

  // Leaves one log entry while it waits and two once it is done, which is what the timing test
  // counts.
  Coroutine WaitThenMark(double delaySec) {
    log.push_back("begin");
    co_await WaitSeconds(delaySec);
    log.push_back("end");
    stampsSec.push_back(Time::TimeSec());
  }
  Coroutine WaitRealThenMark(double delaySec) {
    co_await WaitSecondsRealtime(delaySec);
    stampsSec.push_back(Time::RealtimeSinceStartup());
  }
  // Counts before it waits, so the start itself gives step 1 and five frames bring it to 6.
  Coroutine CountFrames() {
    for (;;) {
      ++steps;
      co_await NextFrame();
    }
  }
  // Waits before it counts, so the start adds nothing.
  Coroutine CountFixedSteps() {
    for (;;) {
      co_await NextFixedStep();
      ++steps;
    }
  }
  // The tag is taken by value because it is read again after the wait; the coroutine's frame keeps
  // the copy until then.
  Coroutine Inner(std::string tag) {
    log.push_back(tag + ".in");
    co_await NextFrame();
    log.push_back(tag + ".out");
  }
  // The end of one inner sequence and the start of the next share a frame: the resume that logs
  // a.out goes straight on to b.in.
  Coroutine Outer() {
    log.push_back("outer.begin");
    co_await Inner("a");
    co_await Inner("b");
    co_await Immediate();  // ends without waiting: the caller goes straight on
    log.push_back("outer.end");
  }
  Coroutine WaitForFlag() {
    co_await WaitUntil([this] { return flag; });
    log.push_back("flag");
  }
  // Stopping the running sequence does not cut it off in mid-segment; it goes on to its next
  // co_await and is not resumed from there. The first wait is needed so that lastId is set by
  // then.
  Coroutine StopSelfLater() {
    co_await NextFrame();
    log.push_back("before");
    StopCoroutine(lastId);
    log.push_back("runs on to its wait");
    co_await NextFrame();
    log.push_back("never");
  }
  // Like StopSelfLater, but through the destruction of its owner, whose log it still uses in the
  // same segment.
  Coroutine DestroyOwnObject() {
    co_await NextFrame();
    Destroy(&GetGameObject());
    log.push_back("still runs to its wait");
    co_await NextFrame();
    log.push_back("never");
  }
  Coroutine Immediate() {
    log.push_back("immediate");
    co_return;
  }
  Coroutine Ticks() {
    for (;;) {
      log.push_back("tick");
      co_await NextFrame();
    }
  }
  // The condition stops its own sequence, then still reads what it captured; the frame
  // notes when it is freed.
  std::function<void(Sequencer&)> stopFromCondition;
  Coroutine WaitOnAStoppingCondition() {
    // A local of the coroutine, so its destructor runs when the frame is destroyed. It holds the
    // log by reference and needs nothing from the Sequencer by then.
    struct FrameSentinel {
      std::vector<std::string>& out;
      ~FrameSentinel() { out.push_back("frame freed"); }
    } sentinel{log};
    const std::string label = "the condition outlived the stop of its sequence";  // heap-held
    // Named, not written inside the co_await: g++ 12 destroys such a lambda twice when the
    // waiting frame is destroyed.
    const auto stopsItsSequence = [this, label] {
      // This may stop the sequence or destroy the component while the condition is still running,
      // so the next line reads the captured label after the stop.
      stopFromCondition(*this);
      log.push_back(label);
      // Says that the wait is over, so a stop that was ignored would show up as the last entry of
      // the sequence.
      return true;
    };
    co_await WaitUntil(stopsItsSequence);
    log.push_back("never");
  }
  // A sequence and a repeating call, as a component starts them in Awake or a template.
  void BeginTimedWork() {
    // Logs its first tick at once, inside the call.
    StartCoroutine(Ticks());
    // With no delay before the first call, one that survived would appear within the frames the
    // test runs.
    InvokeRepeating("call", 0.0, 0.05, [this] { log.push_back("call"); });
  }
};

// Begins its timed work in Awake, where nothing has had OnEnable yet.
class AwakeStarter : public Sequencer {
 public:
  AwakeStarter(std::vector<std::string>& out, bool deactivateInAwake) : Sequencer(out), deactivate_(deactivateInAwake) {}
  // The work begins before the object is switched off, because an inactive object cannot start a
  // sequence.
  void Awake() override {
    BeginTimedWork();
    if (deactivate_) GetGameObject().SetActive(false);
  }

 private:
  // Given to the constructor because Awake can run inside AddComponent, before a caller could set
  // a field.
  bool deactivate_;
};

// Gives a test one Sequencer on an active object, writing to seqLog. Tests that loop over ways to
// stop make their own, since a stopped or destroyed one cannot serve the next case.
class CoroutineTest : public test::EngineFixture {
 protected:
  std::vector<std::string> seqLog;
  Sequencer* seq = nullptr;
  void SetUp() override { seq = Make("seq")->AddComponent<Sequencer>(seqLog); }
};

TEST_F(CoroutineTest, FirstSegmentRunsInsideStartCoroutine) {
  seq->StartCoroutine(seq->WaitThenMark(1.0));
  EXPECT_EQ(seqLog, (std::vector<std::string>{"begin"}));
  EXPECT_EQ(seq->StartCoroutine(seq->Immediate()), 0u) << "a sequence that ended at once has no id";
  EXPECT_EQ(seqLog.back(), "immediate");
}

TEST_F(CoroutineTest, WaitSecondsEndsAtTheFirstFramePastItsDuration) {
  struct Case {
    double delaySec;
    double timeScale;
    int framesToEnd;  // 1/60 s frames
  };
  // A frame adds 1/60 s times the scale: at scale 0.5 that is 1/120 s, so 0.5 s takes 60 frames.
  // Delays of 0 and 0.01 s are shorter than a frame but still wait for one.
  const Case cases[] = {{0.5, 1.0, 30}, {0.5, 0.5, 60}, {0.0, 1.0, 1}, {0.01, 1.0, 1}, {1.0, 2.0, 30}};
  for (const Case& c : cases) {
    Time::SetTimeScale(c.timeScale);
    seqLog.clear();
    seq->StartCoroutine(seq->WaitThenMark(c.delaySec));
    // For a single-frame case this runs no frame at all, and the check below shows that the wait
    // did not end inside StartCoroutine.
    RunFrames(c.framesToEnd - 1);
    EXPECT_EQ(seqLog.size(), 1u) << "delay " << c.delaySec << " scale " << c.timeScale << ": ended early";
    RunFrames(1);
    EXPECT_EQ(seqLog.size(), 2u) << "delay " << c.delaySec << " scale " << c.timeScale << ": not ended";
  }
}

TEST_F(CoroutineTest, WaitSecondsRealtimeIgnoresTheTimeScale) {
  Time::SetTimeScale(0.0);
  seq->StartCoroutine(seq->WaitRealThenMark(0.5));
  // 29 frames make about 0.483 s, just short of the wait; the 30th reaches 0.5.
  RunFrames(29);
  EXPECT_TRUE(seq->stampsSec.empty());
  RunFrames(1);
  ASSERT_EQ(seq->stampsSec.size(), 1u);
  // The stamp equals the delay because the sequence starts before the first frame has run.
  EXPECT_NEAR(seq->stampsSec[0], 0.5, 1e-9);
  EXPECT_EQ(Time::TimeSec(), 0.0);
}

TEST_F(CoroutineTest, NextFrameResumesOncePerFrame) {
  seq->StartCoroutine(seq->CountFrames());
  EXPECT_EQ(seq->steps, 1);
  RunFrames(5);
  EXPECT_EQ(seq->steps, 6);
}

TEST_F(CoroutineTest, NextFixedStepFollowsTheFixedSteps) {
  seq->StartCoroutine(seq->CountFixedSteps());
  RunSeconds(1.0);  // 50 fixed steps of 0.02 s
  // One step of slack, since the last one falls on the edge of the second and rounding can put it
  // on either side.
  EXPECT_NEAR(seq->steps, 50, 1);
  Time::SetTimeScale(0.0);
  const int before = seq->steps;
  RunFrames(10);
  EXPECT_EQ(seq->steps, before) << "no fixed steps while time is frozen";
}

TEST_F(CoroutineTest, NestedCoroutinesRunToTheirEndBeforeTheCallerGoesOn) {
  seq->StartCoroutine(seq->Outer());
  EXPECT_EQ(seqLog, (std::vector<std::string>{"outer.begin", "a.in"}));
  RunFrames(1);
  EXPECT_EQ(seqLog, (std::vector<std::string>{"outer.begin", "a.in", "a.out", "b.in"}));
  RunFrames(1);
  // No frame is lost to the finished inner sequences: one resume runs from b.out through immediate
  // to the end.
  EXPECT_EQ(seqLog, (std::vector<std::string>{"outer.begin", "a.in", "a.out", "b.in", "b.out", "immediate", "outer.end"}));
}

TEST_F(CoroutineTest, WaitUntilChecksOncePerFrame) {
  seq->StartCoroutine(seq->WaitForFlag());
  RunFrames(3);
  EXPECT_TRUE(seqLog.empty());
  seq->flag = true;
  RunFrames(1);
  EXPECT_EQ(seqLog, (std::vector<std::string>{"flag"}));
}

TEST_F(CoroutineTest, StopsByEveryRoute) {
  struct Case {
    const char* name;
    void (*stop)(Sequencer&, CoroutineId);
  };
  const Case cases[] = {
      {"StopCoroutine", [](Sequencer& s, CoroutineId id) { s.StopCoroutine(id); }},
      {"StopAllCoroutines", [](Sequencer& s, CoroutineId) { s.StopAllCoroutines(); }},
      {"deactivate", [](Sequencer& s, CoroutineId) { s.GetGameObject().SetActive(false); }},
      {"destroy", [](Sequencer& s, CoroutineId) { Destroy(&s.GetGameObject()); }},
      {"destroy component", [](Sequencer& s, CoroutineId) { Destroy(&s); }},
  };
  for (const Case& c : cases) {
    std::vector<std::string> log;
    auto* s = Make(c.name)->AddComponent<Sequencer>(log);
    const CoroutineId id = s->StartCoroutine(s->Outer());
    // After this frame Outer is waiting inside its second inner sequence, so a stop has to end the
    // nested one together with its caller.
    RunFrames(1);
    c.stop(*s, id);
    RunFrames(3);
    EXPECT_EQ(log, (std::vector<std::string>{"outer.begin", "a.in", "a.out", "b.in"})) << c.name;
  }
}

TEST_F(CoroutineTest, StoppingItselfEndsAtItsNextWait) {
  // The id arrives in time because the sequence waits a frame before it reads it.
  seq->lastId = seq->StartCoroutine(seq->StopSelfLater());
  RunFrames(3);
  EXPECT_EQ(seqLog, (std::vector<std::string>{"before", "runs on to its wait"}));
}

TEST_F(CoroutineTest, DestroyingItsOwnObjectFromInsideIsSafe) {
  seq->StartCoroutine(seq->DestroyOwnObject());
  RunFrames(3);
  EXPECT_EQ(seqLog, (std::vector<std::string>{"still runs to its wait"}));
}

TEST_F(CoroutineTest, DisablingTheComponentKeepsItsCoroutines) {
  seq->StartCoroutine(seq->Outer());
  RunFrames(1);
  seq->SetEnabled(false);
  // 0.05 s are three frames, so its end comes in the last of the frames run below, after Outer has
  // finished in the first.
  EXPECT_NE(seq->StartCoroutine(seq->WaitThenMark(0.05)), 0u) << "a disabled component may start one";
  RunFrames(3);
  EXPECT_EQ(seqLog, (std::vector<std::string>{"outer.begin", "a.in", "a.out", "b.in", "begin", "b.out", "immediate",
                                              "outer.end", "end"}));
}

TEST_F(CoroutineTest, ConditionStoppingItsOwnSequenceIsSafe) {
  struct Case {
    const char* name;
    void (*stop)(Sequencer&);
  };
  const Case cases[] = {
      {"StopCoroutine", [](Sequencer& s) { s.StopCoroutine(s.lastId); }},
      {"StopAllCoroutines", [](Sequencer& s) { s.StopAllCoroutines(); }},
      {"deactivate", [](Sequencer& s) { s.GetGameObject().SetActive(false); }},
      {"destroy", [](Sequencer& s) { Destroy(&s.GetGameObject()); }},
      {"destroy component", [](Sequencer& s) { Destroy(&s); }},
  };
  for (const Case& c : cases) {
    std::vector<std::string> log;
    auto* s = Make(c.name)->AddComponent<Sequencer>(log);
    s->stopFromCondition = c.stop;
    // The condition must not be tried inside this call: lastId is still 0 there, and the
    // StopCoroutine case would stop nothing.
    s->lastId = s->StartCoroutine(s->WaitOnAStoppingCondition());
    ASSERT_NE(s->lastId, 0u) << c.name;
    RunFrames(3);
    // The order matters: the label comes first, so the frame, which holds the condition, was freed
    // after the condition had returned.
    EXPECT_EQ(log, (std::vector<std::string>{"the condition outlived the stop of its sequence", "frame freed"}))
        << c.name;
  }
}

TEST_F(CoroutineTest, DeactivationBeforeOnEnableStopsTimedWork) {
  struct Case {
    const char* name;
    // Builds the object, begins its timed work and deactivates it, all before any OnEnable.
    GameObject* (*build)(std::vector<std::string>&);
  };
  const Case cases[] = {
      {"deactivated in its own Awake",
       [](std::vector<std::string>& log) {
         GameObject* go = Engine::Current().CreateGameObject("self");
         go->AddComponent<AwakeStarter>(log, true);
         return go;
       }},
      {"begun and deactivated in a template build",
       [](std::vector<std::string>& log) {
         return Engine::Current().Instantiate([&](GameObject& root) {
           root.AddComponent<Sequencer>(log)->BeginTimedWork();
           root.SetActive(false);
         });
       }},
      {"parent deactivated in a template build",
       [](std::vector<std::string>& log) {
         // The root is switched off, not the child that owns the work, so the stop has to reach
         // down the tree.
         return Engine::Current().Instantiate([&](GameObject& root) {
           GameObject* child = Engine::Current().CreateGameObject("child", &root.GetTransform());
           child->AddComponent<Sequencer>(log)->BeginTimedWork();
           root.SetActive(false);
         });
       }},
      {"disabled component that never had OnEnable",
       [](std::vector<std::string>& log) {
         // The component is disabled while its object stays active, and it is the later SetActive
         // that has to stop the work.
         GameObject* go = Engine::Current().Instantiate(
             [&](GameObject& root) { root.AddComponent<AwakeStarter>(log, false)->SetEnabled(false); });
         go->SetActive(false);
         return go;
       }},
  };
  for (const Case& c : cases) {
    std::vector<std::string> log;
    GameObject* go = c.build(log);
    // Shows that the work did begin, so the silence checked later comes from a stop and not from a
    // start that failed.
    ASSERT_EQ(log, (std::vector<std::string>{"tick"})) << c.name << ": the first segment ran";
    RunFrames(3);
    go->SetActive(true);  // coming back does not bring them back
    RunFrames(3);
    EXPECT_EQ(log, (std::vector<std::string>{"tick"})) << c.name;
    Destroy(go);
  }
}

TEST_F(CoroutineTest, InactiveOrDestroyedComponentCannotStartOne) {
  struct Case {
    const char* name;
    void (*switchOff)(Sequencer&);
  };
  const Case cases[] = {
      {"inactive", [](Sequencer& s) { s.GetGameObject().SetActive(false); }},
      {"inactive parent", [](Sequencer& s) { s.GetTransform().Parent()->GetGameObject().SetActive(false); }},
      {"destroyed", [](Sequencer& s) { Destroy(&s.GetGameObject()); }},
  };
  for (const Case& c : cases) {
    std::vector<std::string> log;
    GameObject* parent = Make("parent");
    auto* s = Make(c.name, parent)->AddComponent<Sequencer>(log);
    // No frame runs between this and the start below, because the destroyed case still calls
    // through s.
    c.switchOff(*s);
    // Made after the switch-off, so it counts messages of the start alone.
    LogCapture capture;
    // Calling WaitThenMark creates the sequence without running it. The log stays empty, so the
    // refused start did not run even the first segment.
    EXPECT_EQ(s->StartCoroutine(s->WaitThenMark(0.1)), 0u) << c.name;
    EXPECT_TRUE(log.empty()) << c.name;
    EXPECT_EQ(capture.Count("StartCoroutine"), 1) << c.name;
    Destroy(parent);
  }
}

}  // namespace
}  // namespace deepdrill::platform
