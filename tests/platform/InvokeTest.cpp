// Scheduled calls: delays, repetition, cancelling.

#include <gtest/gtest.h>

#include <vector>

#include "EngineFixture.h"
#include "LogCapture.h"
#include "platform/Engine.h"
#include "platform/Time.h"

namespace deepdrill::platform {
namespace {

// Records the game time of each call, so a test can check both how many calls came and when.
class Caller : public Component {
 public:
  std::vector<double> callTimesSec;
  void Note() { callTimesSec.push_back(Time::TimeSec()); }
};

class InvokeTest : public test::EngineFixture {
 protected:
  Caller* caller = nullptr;
  void SetUp() override { caller = Make("caller")->AddComponent<Caller>(); }
};

TEST_F(InvokeTest, InvokeCallsOnceAtTheFirstFramePastTheDelay) {
  // The name is only the handle for IsInvoking and CancelInvoke; what runs is the lambda.
  caller->Invoke("Note", 0.5, [this] { caller->Note(); });
  EXPECT_TRUE(caller->IsInvoking("Note"));
  // A frame lasts 1/60 s, so 29 frames reach about 0.483 s and the thirtieth reaches the delay of
  // 0.5 s.
  RunFrames(29);
  EXPECT_TRUE(caller->callTimesSec.empty());
  RunFrames(1);
  ASSERT_EQ(caller->callTimesSec.size(), 1u);
  EXPECT_NEAR(caller->callTimesSec[0], 0.5, 1e-9);
  EXPECT_FALSE(caller->IsInvoking("Note"));
  RunSeconds(1.0);
  EXPECT_EQ(caller->callTimesSec.size(), 1u);
}

TEST_F(InvokeTest, InvokeRepeatingKeepsItsCadenceInGameTime) {
  struct Case {
    // The run length is in unscaled seconds, while the delay and the interval count in game time:
    // 2.0 s at scale 0.5 gives 1.0 s of game time and room for two calls.
    double firstSec, everySec, timeScale, runSec;
    int expectedCalls;
  };
  const Case cases[] = {
      {0.0, 0.5, 1.0, 2.0, 5},   // at 1/60 (first frame), 0.5, 1.0, 1.5, 2.0
      {1.0, 0.25, 1.0, 2.0, 5},  // 1.0, 1.25, 1.5, 1.75, 2.0
      {0.5, 0.5, 0.5, 2.0, 2},   // game time runs at half speed: 0.5, 1.0
      {0.0, 0.1, 1.0, 1.0, 11},  // 0 (first frame), 0.1, ..., 1.0
  };
  for (const Case& c : cases) {
    auto* owner = Make("owner")->AddComponent<Caller>();
    Time::SetTimeScale(c.timeScale);
    owner->InvokeRepeating("Note", c.firstSec, c.everySec, [owner] { owner->Note(); });
    RunSeconds(c.runSec);
    EXPECT_EQ(static_cast<int>(owner->callTimesSec.size()), c.expectedCalls)
        << "first " << c.firstSec << " every " << c.everySec << " scale " << c.timeScale;
    // Earlier owners stay in the scene, so their repetition is ended before the next row changes
    // the time scale.
    owner->CancelInvoke();
  }
}

TEST_F(InvokeTest, RepeatingCallCatchesUpWithinALongFrame) {
  caller->InvokeRepeating("Note", 0.1, 0.1, [this] { caller->Note(); });
  // One frame covers the due times 0.1, 0.2 and 0.3, and each gets its call. In doubles 0.1 + 0.1
  // + 0.1 is slightly more than 0.3, so an exact comparison on summed steps could lose the third
  // one.
  GetEngine().RunFrame(0.3);
  EXPECT_EQ(caller->callTimesSec.size(), 3u);
}

TEST_F(InvokeTest, CancelByNameLeavesTheOthers) {
  int a = 0, b = 0;
  caller->InvokeRepeating("a", 0.0, 0.1, [&] { ++a; });
  caller->InvokeRepeating("b", 0.0, 0.1, [&] { ++b; });
  RunSeconds(0.5);
  caller->CancelInvoke("a");
  EXPECT_FALSE(caller->IsInvoking("a"));
  EXPECT_TRUE(caller->IsInvoking("b"));
  const int aBefore = a;
  RunSeconds(0.5);
  EXPECT_EQ(a, aBefore);
  // Both counters ran on the same schedule until the cancel, so passing the frozen count of the
  // first shows that the second went on.
  EXPECT_GT(b, aBefore);
}

TEST_F(InvokeTest, CancelFromInsideTheCallStopsTheRepetition) {
  int calls = 0;
  caller->InvokeRepeating("tick", 0.0, 0.05, [&] {
    // The entry is cancelled while its own callback is running, so the scheduler has to notice
    // that before it sets the next due time. Otherwise one second at this interval would bring
    // about twenty calls.
    if (++calls == 3) caller->CancelInvoke("tick");
  });
  RunSeconds(1.0);
  EXPECT_EQ(calls, 3);
}

TEST_F(InvokeTest, DeactivationAndDestroyCancelScheduledCalls) {
  struct Case {
    const char* name;
    void (*end)(Caller&);
  };
  const Case cases[] = {
      {"deactivate", [](Caller& c) { c.GetGameObject().SetActive(false); }},
      {"deactivate parent", [](Caller& c) { c.GetTransform().Parent()->GetGameObject().SetActive(false); }},
      {"destroy", [](Caller& c) { Destroy(&c.GetGameObject()); }},
      {"destroy component", [](Caller& c) { Destroy(&c); }},
  };
  for (const Case& c : cases) {
    // The parent exists for the row that deactivates it; the other rows just run beneath it.
    GameObject* parent = Make("parent");
    auto* owner = Make(c.name, parent)->AddComponent<Caller>();
    int calls = 0;
    owner->Invoke("once", 0.5, [&] { ++calls; });
    owner->InvokeRepeating("again", 0.0, 0.1, [&] { ++calls; });
    c.end(*owner);
    // Checked before any frame runs, so cancelling must happen at once. In the destroy rows this
    // also relies on the object still being accessible right after Destroy.
    EXPECT_FALSE(owner->IsInvoking("once")) << c.name;
    owner->GetGameObject().SetActive(true);  // coming back does not bring them back
    RunSeconds(1.0);
    EXPECT_EQ(calls, 0) << c.name;
    Destroy(parent);
  }
}

TEST_F(InvokeTest, InactiveOrDestroyedObjectRefusesNewCalls) {
  struct Case {
    const char* name;
    void (*switchOff)(Caller&);
  };
  const Case cases[] = {
      {"inactive", [](Caller& c) { c.GetGameObject().SetActive(false); }},
      {"inactive parent", [](Caller& c) { c.GetTransform().Parent()->GetGameObject().SetActive(false); }},
      {"destroyed", [](Caller& c) { Destroy(&c.GetGameObject()); }},
  };
  for (const Case& c : cases) {
    GameObject* parent = Make("parent");
    auto* owner = Make(c.name, parent)->AddComponent<Caller>();
    c.switchOff(*owner);
    int calls = 0;
    {
      // The inner block limits the capture to the two scheduling calls, so exactly two refusals
      // are counted.
      LogCapture capture;
      // With no delay, an accepted call would run in the next frames, so the zero count below is
      // telling.
      owner->Invoke("once", 0.0, [&] { ++calls; });
      owner->InvokeRepeating("again", 0.0, 0.1, [&] { ++calls; });
      EXPECT_EQ(capture.Count("refused"), 2) << c.name << ": one line per refused call";
    }
    EXPECT_FALSE(owner->IsInvoking("once")) << c.name;
    EXPECT_FALSE(owner->IsInvoking("again")) << c.name;
    // The parent comes first because the owner counts as active only when its parent is active
    // too.
    parent->SetActive(true);
    owner->GetGameObject().SetActive(true);  // coming back does not bring them in
    RunSeconds(0.5);
    EXPECT_EQ(calls, 0) << c.name;
    Destroy(parent);
  }
}

TEST_F(InvokeTest, DisabledComponentKeepsAndTakesScheduledCalls) {
  int calls = 0;
  caller->Invoke("once", 0.1, [&] { ++calls; });
  // Disabling a component is weaker than deactivating its object: the pending call stays and a new
  // one is accepted. Both fall due within the half second, at 0.1 and 0.2.
  caller->SetEnabled(false);
  caller->Invoke("while disabled", 0.2, [&] { ++calls; });
  RunSeconds(0.5);
  EXPECT_EQ(calls, 2);
}

}  // namespace
}  // namespace deepdrill::platform
