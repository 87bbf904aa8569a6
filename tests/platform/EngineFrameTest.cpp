// The frame: step order, Start timing, the clock, fixed steps, drawing, pause, input.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <cstdint>
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "Recorder.h"
#include "platform/Coroutine.h"
#include "platform/Engine.h"
#include "platform/Input.h"
#include "platform/Screen.h"
#include "platform/Time.h"

namespace deepdrill::platform {
namespace {

using test::CallLog;
using test::Recorder;

class EngineFrameTest : public test::EngineFixture {
 protected:
  // Recorders and probes write to this one list, so it shows how the calls of several objects
  // interleave.
  CallLog log;
};

// Marks each waiting step of the frame in the shared log.
class StepProbe : public Component {
 public:
  // Keeps a reference, so the log must outlive the component.
  explicit StepProbe(CallLog& log) : log_(log) {}
  // Starts all four waits in the probe's first frame. Each writes one line and ends, so a line
  // that shows up in the frame under test was resumed there.
  void Start() override {
    StartCoroutine(OnFixed());
    StartCoroutine(OnFrame());
    StartCoroutine(OnEnd());
    // A delay of 0 does not mean at once: asked for in Start, the call is made in the next frame,
    // after that frame's Updates.
    Invoke("call", 0.0, [this] { log_.lines.push_back("call"); });
  }

 private:
  Coroutine OnFixed() {
    co_await NextFixedStep();
    log_.lines.push_back("fixedWait");
  }
  Coroutine OnFrame() {
    co_await NextFrame();
    log_.lines.push_back("frameWait");
  }
  Coroutine OnEnd() {
    co_await NextFrame();  // begin in the next frame so the whole order shows in one frame
    co_await EndOfFrame();
    log_.lines.push_back("endWait");
  }
  CallLog& log_;
};

TEST_F(EngineFrameTest, StepsRunInTheFrameOrder) {
  GameObject* go = Make("a");
  auto* rec = go->AddComponent<Recorder>(log, "a");
  Make("probe")->AddComponent<StepProbe>(log);
  // Frame 1 starts everything; frame 2 is the one under test. 0.03 s: exactly one fixed step.
  GetEngine().RunFrame(0.01);
  // The hooks are set only after the first frame, so they log the frame under test alone.
  GetEngine().SetInputHook([&] { log.lines.push_back("input"); });
  GetEngine().SetRenderHook([&] { log.lines.push_back("render"); });
  // A headless engine skips drawing unless asked, and the render line would be missing.
  GetEngine().SetDrawEveryFrame(true);
  rec->onDestroy = [&] { log.lines.push_back("removed"); };
  // Destroy only marks the object here. Its OnDisable and OnDestroy come at the very end of the
  // frame, after the end-of-frame waits.
  rec->onLateUpdate = [&] { Destroy(go); };
  log.lines.clear();

  // With the first frame's 0.01 s this makes 0.03 s: one fixed step of 0.02 s, and 0.01 s left
  // over.
  GetEngine().RunFrame(0.02);
  EXPECT_EQ(log.Joined(),
            "input a.FixedUpdate fixedWait a.Update frameWait call a.LateUpdate render endWait "
            "a.OnDisable a.OnDestroy removed");
}

TEST_F(EngineFrameTest, ObjectMadeDuringUpdateStartsNextFrameBeforeItsFirstUpdate) {
  auto* maker = Make("maker")->AddComponent<Recorder>(log, "m");
  // Silences the lines of the per-frame callbacks, while the hooks set below still run.
  maker->logFrames = false;
  bool made = false;
  maker->onUpdate = [&] {
    if (made) return;
    made = true;
    Make("new")->AddComponent<Recorder>(log, "n");
  };
  RunFrames(1);
  // Awake and OnEnable run inside AddComponent. Start has to wait, because this frame's start step
  // was over before the maker's Update ran.
  EXPECT_EQ(log.Joined(), "m.Awake m.OnEnable m.Start n.Awake n.OnEnable");
  RunFrames(1);
  EXPECT_EQ(log.Joined(), "m.Awake m.OnEnable m.Start n.Awake n.OnEnable n.Start n.Update n.LateUpdate");
}

TEST_F(EngineFrameTest, ObjectMadeInFixedUpdateStartsAndUpdatesTheSameFrame) {
  auto* maker = Make("maker")->AddComponent<Recorder>(log, "m");
  maker->logFrames = false;
  // Starts the maker without a fixed step, since 1/60 s is less than 0.02 s. The next 0.02 s
  // brings the sum to about 0.037 s, which is exactly one step.
  RunFrames(1);
  bool made = false;
  maker->onFixedUpdate = [&] {
    if (made) return;
    made = true;
    Make("new")->AddComponent<Recorder>(log, "n");
  };
  log.lines.clear();
  GetEngine().RunFrame(0.02);
  // Fixed steps come before the frame's start step, so the new object still starts and updates in
  // this frame. It has no FixedUpdate line, as the pass under way does not take it in.
  EXPECT_EQ(log.Joined(), "n.Awake n.OnEnable n.Start n.Update n.LateUpdate");
}

TEST_F(EngineFrameTest, StartRunsOnceEvenWhenReenabled) {
  GameObject* go = Make("a");
  auto* rec = go->AddComponent<Recorder>(log, "a");
  rec->logFrames = false;
  RunFrames(1);
  go->SetActive(false);
  go->SetActive(true);
  rec->SetEnabled(false);
  rec->SetEnabled(true);
  RunFrames(2);
  EXPECT_EQ(log.Count("a.Start"), 1);
  // One call from being added, one from showing the object again, and one from enabling the
  // component again.
  EXPECT_EQ(log.Count("a.OnEnable"), 3);
}

TEST_F(EngineFrameTest, HeadlessFramesAreOneSixtiethOfASecond) {
  RunFrames(60);
  EXPECT_NEAR(Time::TimeSec(), 1.0, 1e-9);
  EXPECT_NEAR(Time::RealtimeSinceStartup(), 1.0, 1e-9);
  EXPECT_NEAR(Time::DeltaTime(), 1.0 / 60.0, 1e-12);
  // The count begins at 0 with a new engine, so the fixture itself has run no frame.
  EXPECT_EQ(Time::FrameCount(), 60);
}

TEST_F(EngineFrameTest, LongFrameCountsAsOneThirdOfASecondOfGameTime) {
  // Only game time is capped for a long frame. The unscaled delta and the real time still take the
  // whole second, so the two clocks drift apart here by two thirds of a second.
  GetEngine().RunFrame(1.0);
  EXPECT_NEAR(Time::DeltaTime(), 1.0 / 3.0, 1e-12);
  EXPECT_NEAR(Time::TimeSec(), 1.0 / 3.0, 1e-12);
  EXPECT_NEAR(Time::UnscaledDeltaTime(), 1.0, 1e-12);
  EXPECT_NEAR(Time::RealtimeSinceStartup(), 1.0, 1e-12);
}

TEST_F(EngineFrameTest, TimeScaleScalesGameTimeAndFixedSteps) {
  struct Case {
    double scale;
    int expectedFixedSteps;  // over one second of real time
  };
  // A fixed step is 0.02 s of game time, so one real second at scale 1 holds 50. At scale 0.5 only
  // half a second of game time passes, which makes 25.
  const Case cases[] = {{1.0, 50}, {0.5, 25}, {0.0, 0}, {2.0, 100}};
  auto* rec = Make("a")->AddComponent<Recorder>(log, "a");
  rec->logFrames = false;
  int fixedSteps = 0;
  // Starts at a value no step can have, so the last check fails if no fixed step ever ran.
  double deltaInFixed = -1.0;
  rec->onFixedUpdate = [&] {
    ++fixedSteps;
    deltaInFixed = Time::DeltaTime();
  };
  RunFrames(1);
  for (const Case& c : cases) {
    Time::SetTimeScale(c.scale);
    fixedSteps = 0;
    const double before = Time::TimeSec();
    RunSeconds(1.0);
    EXPECT_NEAR(Time::TimeSec() - before, c.scale, 1e-9) << "scale " << c.scale;
    // Off by one is allowed, because time left over from the case before can bring a step forward.
    EXPECT_NEAR(fixedSteps, c.expectedFixedSteps, 1) << "scale " << c.scale;
  }
  // The last value comes from the run at scale 2: the scale changes how many fixed steps there
  // are, not how long each one is.
  EXPECT_DOUBLE_EQ(deltaInFixed, Time::FixedDeltaTime());
}

TEST_F(EngineFrameTest, HeadlessDrawsOnlyWhenAsked) {
  int draws = 0;
  GetEngine().SetRenderHook([&] { ++draws; });
  RunFrames(3);
  EXPECT_EQ(draws, 0);
  // A request is used up by one draw, so only one of the next three frames is drawn.
  GetEngine().RequestDraw();
  RunFrames(3);
  EXPECT_EQ(draws, 1);
  GetEngine().SetDrawEveryFrame(true);
  RunFrames(2);
  EXPECT_EQ(draws, 3);
}

TEST_F(EngineFrameTest, RealTimeRunsWholeStepsAndFallsBehindRatherThanTakeALongerOne) {
  struct Case {
    const char* name;
    std::vector<double> fedSec;  // displayed frames fed one after the other
    std::vector<int> stepsPerFeed;
  };
  constexpr double kStep = Engine::kStepSec;
  // Fed time is added to what was left before, and whole steps are taken from the sum. With 2.5
  // steps fed, 2 run and half a step stays; 1.5 more make 2 again. One feed runs at most 4 steps
  // and the excess is dropped, fraction included: after 5 s, half a step runs nothing and the next
  // half completes one.
  const Case cases[] = {
      {"one step per displayed frame", {kStep, kStep, kStep}, {1, 1, 1}},
      {"half steps add up", {kStep / 2, kStep / 2, kStep / 2, kStep / 2}, {0, 1, 0, 1}},
      {"a slow display catches up", {2.5 * kStep, 1.5 * kStep}, {2, 2}},
      {"a third of a second stall is mostly dropped", {1.0 / 3.0, kStep}, {4, 1}},
      {"a stall of seconds runs no more", {5.0, kStep / 2, kStep / 2}, {4, 0, 1}},
      {"nothing and nonsense run nothing", {0.0, -1.0, std::nan("")}, {0, 0, 0}},
  };
  std::vector<double> frameDeltas;
  std::vector<double> fixedDeltas;
  auto* rec = Make("a")->AddComponent<Recorder>(log, "a");
  rec->logFrames = false;
  rec->onUpdate = [&] { frameDeltas.push_back(Time::DeltaTime()); };
  rec->onFixedUpdate = [&] { fixedDeltas.push_back(Time::DeltaTime()); };
  int draws = 0;
  GetEngine().SetRenderHook([&] { ++draws; });
  GetEngine().SetDrawEveryFrame(true);
  RunFrames(1);  // starts the recorder
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (std::size_t i = 0; i < c.fedSec.size(); ++i) {
      frameDeltas.clear();
      draws = 0;
      const std::int64_t framesBefore = Time::FrameCount();
      const double timeBefore = Time::TimeSec();
      // The returned count, the frame counter and the game time must agree, so no step is run
      // uncounted or counted without running.
      EXPECT_EQ(GetEngine().AdvanceRealTime(c.fedSec[i]), c.stepsPerFeed[i]) << "feed " << i;
      EXPECT_EQ(Time::FrameCount() - framesBefore, c.stepsPerFeed[i]) << "feed " << i;
      EXPECT_NEAR(Time::TimeSec() - timeBefore, c.stepsPerFeed[i] * kStep, 1e-9) << "feed " << i;
      // Each step has the same length even after a stall, so a slow display never hands game code
      // a longer delta.
      for (double dt : frameDeltas) EXPECT_DOUBLE_EQ(dt, kStep) << "feed " << i;
      // The displayed frame shows once, however many steps it ran.
      EXPECT_EQ(draws, c.stepsPerFeed[i] > 0 ? 1 : 0) << "feed " << i;
    }
    // What is left over belongs to the next case: drain it to a whole step.
    GetEngine().AdvanceRealTime(kStep);
  }
  for (double dt : fixedDeltas) EXPECT_DOUBLE_EQ(dt, Time::FixedDeltaTime());
}

TEST_F(EngineFrameTest, RealTimeStepsFollowTheTimeScaleAndStopWhenAskedBetweenSteps) {
  RunFrames(1);
  Time::SetTimeScale(0.5);
  const double before = Time::TimeSec();
  // The scale does not change how many steps run. Two real steps at half scale move game time by
  // one step, while the unscaled delta stays a full step.
  EXPECT_EQ(GetEngine().AdvanceRealTime(2 * Engine::kStepSec), 2);
  EXPECT_NEAR(Time::TimeSec() - before, Engine::kStepSec, 1e-9);
  EXPECT_NEAR(Time::UnscaledDeltaTime(), Engine::kStepSec, 1e-12);
  Time::SetTimeScale(1.0);

  // A requested draw in a step before the last still draws its own step.
  int steps = 0;
  std::vector<std::int64_t> drawnFrames;
  GetEngine().SetRenderHook([&] { drawnFrames.push_back(Time::FrameCount()); });
  GetEngine().RequestDraw();
  // Remembers the number of the next frame, the one that must draw the request made just above.
  const std::int64_t first = Time::FrameCount() + 1;
  // The callback is asked after a step and answers whether to go on. It says yes after the first
  // step and no after the second, so the third step fed never runs.
  EXPECT_EQ(GetEngine().AdvanceRealTime(3 * Engine::kStepSec, [&] { return ++steps < 2; }), 2);
  EXPECT_EQ(steps, 2) << "the steps after a refusal were run";
  // The request is spent in the first step, so the second draws nothing, although it turned out to
  // be the last.
  EXPECT_EQ(drawnFrames, (std::vector<std::int64_t>{first}));
}

TEST_F(EngineFrameTest, PauseReachesOnlyActiveEnabledComponents) {
  auto* on = Make("on")->AddComponent<Recorder>(log, "on");
  GameObject* offObject = Make("off");
  offObject->AddComponent<Recorder>(log, "off");
  // Hidden after its component was added, so the component is awake and misses the pause only
  // because its object is off.
  offObject->SetActive(false);
  auto* disabled = Make("disabled")->AddComponent<Recorder>(log, "dis");
  disabled->SetEnabled(false);
  on->logFrames = false;
  // Drops the lines written while the objects were set up, so only pause and resume remain.
  log.lines.clear();
  GetEngine().SetApplicationPaused(true);
  GetEngine().SetApplicationPaused(true);  // no change: no second call
  GetEngine().SetApplicationPaused(false);
  // Hidden objects and disabled components hear of neither change, so code that may be off during
  // a pause cannot rely on this call.
  EXPECT_EQ(log.Joined(), "on.Pause on.Resume");
}

TEST_F(EngineFrameTest, PointerEdgesLastExactlyOneFrame) {
  struct Seen {
    bool down, up, held;
  };
  std::vector<Seen> seen;
  auto* rec = Make("a")->AddComponent<Recorder>(log, "a");
  // The braces fill down, up and held in the order they are declared in Seen.
  rec->onUpdate = [&] { seen.push_back({Input::PointerDown(), Input::PointerUp(), Input::PointerHeld()}); };

  // Input fed between frames waits for the next frame to take it in, so the press shows in the
  // frame that follows.
  Input::FeedPointer(true, {10, 20});
  RunFrames(1);
  Input::FeedPointer(true, {30, 40});  // a move while held
  RunFrames(1);
  RunFrames(1);
  Input::FeedPointer(false, {30, 40});
  RunFrames(2);
  // One row a frame: the press, the move and the quiet frame with the pointer held, then the
  // release and a frame with nothing left.
  const std::vector<Seen> expected = {{true, false, true}, {false, false, true}, {false, false, true},
                                      {false, true, false}, {false, false, false}};
  ASSERT_EQ(seen.size(), expected.size());
  for (std::size_t i = 0; i < seen.size(); ++i) {
    EXPECT_EQ(seen[i].down, expected[i].down) << "frame " << i;
    EXPECT_EQ(seen[i].up, expected[i].up) << "frame " << i;
    EXPECT_EQ(seen[i].held, expected[i].held) << "frame " << i;
  }
  // The position outlives the release and stays at the last one fed.
  EXPECT_EQ(Input::PointerPosition(), (Vector2{30, 40}));
}

// Feeding the release does not wipe out the press that came before it in the same frame: both
// edges are kept, and only the held state shows how the frame ended.
TEST_F(EngineFrameTest, TapWithinOneFrameShowsBothEdgesAndBackKeyOneFrame) {
  Input::FeedPointer(true, {5, 5});
  Input::FeedPointer(false, {5, 5});
  Input::FeedBackKey();
  RunFrames(1);
  EXPECT_TRUE(Input::PointerDown());
  EXPECT_TRUE(Input::PointerUp());
  EXPECT_FALSE(Input::PointerHeld());
  EXPECT_TRUE(Input::BackKeyDown());
  RunFrames(1);
  EXPECT_FALSE(Input::PointerDown());
  EXPECT_FALSE(Input::PointerUp());
  EXPECT_FALSE(Input::BackKeyDown());
}

TEST_F(EngineFrameTest, FixedStepsSeeEachEdgeExactlyOnce) {
  struct Case {
    const char* name;
    std::vector<double> frameSec;  // the press comes before the first frame
    std::vector<int> seenPerFrame;
  };
  // A press waits for the next fixed step, and only the first step to come sees it. After 0.01 s
  // no step is due, so the second frame's step at 0.03 s gets it. A frame of 0.045 s has two
  // steps, and the press counts once, not twice.
  const Case cases[] = {
      {"no fixed step in the press frame", {0.01, 0.02}, {0, 1}},
      {"two fixed steps in the press frame", {0.045, 0.02}, {1, 0}},
      {"one fixed step", {0.02, 0.02}, {1, 0}},
  };
  int seen = 0;
  int updatesSeen = 0;
  // Counts every step since the engine started and is never reset, because the leftover time below
  // is worked out from it.
  int fixedSteps = 0;
  auto* rec = Make("a")->AddComponent<Recorder>(log, "a");
  rec->logFrames = false;
  rec->onFixedUpdate = [&] {
    ++fixedSteps;
    seen += Input::BackKeyDown() ? 1 : 0;
  };
  rec->onUpdate = [&] { updatesSeen += Input::BackKeyDown() ? 1 : 0; };
  // A frame of zero length lets the recorder start without adding time or running a fixed step.
  GetEngine().RunFrame(0.0);  // starts the recorder
  for (const Case& c : cases) {
    // A frame that fills the fixed-step accumulator exactly to one step, leaving it empty.
    const double leftoverSec = Time::TimeSec() - Time::FixedDeltaTime() * fixedSteps;
    // After the first case, for example, 0.05 s have passed and two steps have run. That leaves
    // 0.01 s, so a frame of 0.01 s completes the third step and the next case starts from zero.
    GetEngine().RunFrame(Time::FixedDeltaTime() - leftoverSec);
    updatesSeen = 0;
    Input::FeedBackKey();
    for (std::size_t i = 0; i < c.frameSec.size(); ++i) {
      seen = 0;
      GetEngine().RunFrame(c.frameSec[i]);
      EXPECT_EQ(seen, c.seenPerFrame[i]) << c.name << ", frame " << i;
    }
    EXPECT_EQ(updatesSeen, 1) << c.name << ": Update sees the press in its own frame only";
  }
}

TEST_F(EngineFrameTest, PressesWhileTimeIsFrozenDoNotReachLaterFixedSteps) {
  // Counts up to three edges a look, so a tap and a back key in the same frame add 3.
  auto edges = [] {
    return (Input::PointerDown() ? 1 : 0) + (Input::PointerUp() ? 1 : 0) + (Input::BackKeyDown() ? 1 : 0);
  };
  int fixedSteps = 0;
  int fixedSeen = 0;
  int updateSeen = 0;
  auto* rec = Make("a")->AddComponent<Recorder>(log, "a");
  rec->logFrames = false;
  rec->onFixedUpdate = [&] {
    ++fixedSteps;
    fixedSeen += edges();
  };
  rec->onUpdate = [&] { updateSeen += edges(); };
  RunFrames(1);
  // At scale 0 no game time passes, so no fixed step comes along to use up the presses.
  Time::SetTimeScale(0.0);
  for (int i = 0; i < 3; ++i) {
    Input::FeedPointer(true, {5, 5});
    Input::FeedPointer(false, {5, 5});
    Input::FeedBackKey();
    RunFrames(1);
  }
  RunFrames(1);  // one more frozen frame without input
  // Three frames with three edges each give 9, and the frame without input adds nothing.
  EXPECT_EQ(updateSeen, 9) << "Update sees every press in its own frame";
  Time::SetTimeScale(1.0);
  fixedSteps = 0;
  // Ten frames are about 0.167 s, enough for several fixed steps. While time runs an edge waits
  // for the next step, but those from frozen frames must be gone by now.
  RunFrames(10);
  // Without this, the check below would also pass if no fixed step had run at all.
  EXPECT_GT(fixedSteps, 0);
  EXPECT_EQ(fixedSeen, 0) << "presses made in the pause reached a fixed step after it";
}

TEST_F(EngineFrameTest, ScreenStartsFromTheConfigWithAWholeSafeArea) {
  EXPECT_EQ(Screen::Width(), 720);
  EXPECT_EQ(Screen::Height(), 1280);
  EXPECT_EQ(Screen::SafeArea(), (Rect{0, 0, 720, 1280}));
  Screen::SetSize(1080, 1920);
  EXPECT_EQ(Screen::SafeArea(), (Rect{0, 0, 1080, 1920})) << "a whole safe area follows a resize";
  // From here on the area is no longer the whole screen, so the next resize leaves it as it is
  // instead of stretching it to 2000.
  Screen::SetSafeArea({0, 60, 1080, 1800});
  Screen::SetSize(1080, 2000);
  EXPECT_EQ(Screen::SafeArea(), (Rect{0, 60, 1080, 1800})) << "a set safe area stays";
}

}  // namespace
}  // namespace deepdrill::platform

namespace deepdrill::platform {
namespace {

TEST_F(EngineFrameTest, KeysAndButtonsShowTheirEdgesOneFrameAndEscapeAndBAreTheBackKey) {
  struct Seen {
    bool down, up, held, back, any;
  };
  std::vector<Seen> keys;
  std::vector<Seen> buttons;
  auto* rec = Make("a")->AddComponent<Recorder>(log, "a");
  rec->onUpdate = [&] {
    // The fields go in the order of Seen. The last two ask for the back key and for any press,
    // whatever the source, so both lists get the same values there.
    keys.push_back({Input::KeyDown(Key::Escape), Input::KeyUp(Key::Escape), Input::KeyHeld(Key::Escape),
                    Input::BackKeyDown(), Input::AnyKeyOrButtonDown()});
    buttons.push_back({Input::PadButtonDown(PadButton::B), Input::PadButtonUp(PadButton::B),
                       Input::PadButtonHeld(PadButton::B), Input::BackKeyDown(), Input::AnyKeyOrButtonDown()});
  };
  // Feeds first and then runs one frame, so each call below adds exactly one entry to both lists.
  const auto frame = [&](const std::function<void()>& feed) {
    feed();
    RunFrames(1);
  };
  frame([] { Input::FeedKey(Key::Escape, true); });
  frame([] { Input::FeedKey(Key::Escape, true); });  // a repeat of a held key is no new press
  frame([] { Input::FeedKey(Key::Escape, false); });
  frame([] { Input::FeedPadButton(PadButton::B, true); });  // no controller yet: ignored
  frame([] {
    Input::FeedPadAttached(true);
    Input::FeedPadButton(PadButton::B, true);
  });
  // The controller's going releases its buttons, so B shows a release edge in this frame although
  // none was fed.
  frame([] { Input::FeedPadAttached(false); });  // taken away while B is held
  frame([] {});
  // Row by row these are the seven frames above. The fifth has back and any set without Escape,
  // because B was pressed on the attached controller.
  const std::vector<Seen> expectedKeys = {{true, false, true, true, true},    {false, false, true, false, false},
                                          {false, true, false, false, false}, {false, false, false, false, false},
                                          {false, false, false, true, true},  {false, false, false, false, false},
                                          {false, false, false, false, false}};
  // The first row has back and any set without B, because Escape was pressed. The fourth is all
  // false: the press without a controller was dropped and not kept for when one comes.
  const std::vector<Seen> expectedButtons = {{false, false, false, true, true},  {false, false, false, false, false},
                                             {false, false, false, false, false}, {false, false, false, false, false},
                                             {true, false, true, true, true},     {false, true, false, false, false},
                                             {false, false, false, false, false}};
  ASSERT_EQ(keys.size(), expectedKeys.size());
  for (std::size_t i = 0; i < keys.size(); ++i) {
    // Seen has no comparison of its own, so the five fields are compared here.
    const auto same = [](const Seen& a, const Seen& b) {
      return a.down == b.down && a.up == b.up && a.held == b.held && a.back == b.back && a.any == b.any;
    };
    EXPECT_TRUE(same(keys[i], expectedKeys[i])) << "escape, frame " << i;
    EXPECT_TRUE(same(buttons[i], expectedButtons[i])) << "B, frame " << i;
  }
}

TEST_F(EngineFrameTest, TheStickReadsCentredInsideTheDeadZoneAndRisesEvenlyBeyond) {
  struct Case {
    float fed, expected;
  };
  // The dead zone reaches to 0.25, that value included, and the rest is stretched to the full
  // range: (0.625 - 0.25) / 0.75 is 0.5. Values beyond 1 are held at 1, and one that is not a
  // number reads as centred.
  const Case cases[] = {
      {0.0f, 0.0f},   {0.2f, 0.0f}, {-0.25f, 0.0f}, {0.625f, 0.5f}, {-0.625f, -0.5f},
      {1.0f, 1.0f},   {-1.0f, -1.0f}, {3.0f, 1.0f},   {NAN, 0.0f},
  };
  // Has to come first, since stick values are ignored while no controller is attached.
  Input::FeedPadAttached(true);
  for (const Case& c : cases) {
    Input::FeedPadAxis(PadAxis::LeftX, c.fed);
    RunFrames(1);
    EXPECT_NEAR(Input::PadAxisValue(PadAxis::LeftX), c.expected, 1e-5) << c.fed;
  }
  Input::FeedPadAttached(false);
  RunFrames(1);
  EXPECT_EQ(Input::PadAxisRaw(PadAxis::LeftX), 0.0f) << "the stick centres when the controller goes";
  Input::FeedPadAxis(PadAxis::LeftX, 1.0f);
  RunFrames(1);
  EXPECT_EQ(Input::PadAxisRaw(PadAxis::LeftX), 0.0f) << "no controller, no stick";
}

TEST_F(EngineFrameTest, TwoControllersKeepThePadUntilTheLastGoes) {
  Input::FeedPadAttached(true);
  Input::FeedPadAttached(true);
  Input::FeedPadButton(PadButton::A, true);
  RunFrames(1);
  // Attached controllers are counted. With two there and one gone the count is 1, so the pad stays
  // connected and A stays held.
  Input::FeedPadAttached(false);
  RunFrames(1);
  EXPECT_TRUE(Input::PadConnected());
  EXPECT_TRUE(Input::PadButtonHeld(PadButton::A));
  Input::FeedPadAttached(false);
  // If the count went down to -1 here, the attach below would bring it only to 0 and the pad would
  // stay unconnected.
  Input::FeedPadAttached(false);  // more goes than comes: no count below none
  RunFrames(1);
  EXPECT_FALSE(Input::PadConnected());
  EXPECT_FALSE(Input::PadButtonHeld(PadButton::A));
  Input::FeedPadAttached(true);
  RunFrames(1);
  EXPECT_TRUE(Input::PadConnected());
}

TEST_F(EngineFrameTest, WheelTurnsAddUpOverTheFrameAndLastIt) {
  Input::FeedWheel({0.0f, 1.0f});
  Input::FeedWheel({0.5f, 2.0f});
  RunFrames(1);
  // Turns are summed on each axis: 0 + 0.5 sideways and 1 + 2 along the wheel.
  EXPECT_EQ(Input::WheelDelta(), (Vector2{0.5f, 3.0f}));
  RunFrames(1);
  EXPECT_EQ(Input::WheelDelta(), (Vector2{0.0f, 0.0f}));
}

// The input is the engine's: what one run held, and what was fed for a frame it never ran,
// reach no later run.
TEST_F(EngineFrameTest, ANewEngineStartsWithNoInputHeldOrWaiting) {
  Input::FeedPadAttached(true);
  Input::FeedPointer(true, {10, 20});
  Input::FeedKey(Key::Left, true);
  RunFrames(1);
  // From here on nothing is taken in by a frame any more, so the old engine ends with this input
  // still waiting, next to the pointer and key it already holds.
  Input::FeedPadButton(PadButton::A, true);
  Input::FeedWheel({0.0f, 2.0f});
  Input::FeedBackKey();
  // Makes sure there was something held, without which the checks after the restart would prove
  // nothing.
  ASSERT_TRUE(Input::PointerHeld());
  ASSERT_TRUE(Input::KeyHeld(Key::Left));
  RestartEngine();
  RunFrames(1);
  // Compares with a default state, so a leftover in any field counts, also in those the checks
  // below do not name.
  EXPECT_EQ(Input::CurrentFrameState(), Input::FrameState{});
  EXPECT_FALSE(Input::PadConnected());
  EXPECT_FALSE(Input::PadButtonHeld(PadButton::A));
}

// Switches made from inside a pass (FixedUpdate, Update or LateUpdate): the pass runs each
// component it reaches in creation order as it stands then, each one at most once.
TEST_F(EngineFrameTest, APassRunsWhatIsOnWhenItGetsThereInCreationOrder) {
  struct Case {
    const char* name;
    // An index into the four recorders a, b, c and d, which are made in that order.
    int actor;                                        // whose callback acts, once
    std::function<void(std::vector<Recorder*>&)> before;  // before the frame under test
    std::function<void(std::vector<Recorder*>&)> act;
    const char* ran;  // the labels the pass ran, in order
  };
  // Builds a step that disables the recorder with the given index, for use as either before or
  // act.
  const auto off = [](int i) { return [i](std::vector<Recorder*>& r) { r[i]->SetEnabled(false); }; };
  // What matters is whether the pass has already gone by. A component ahead is judged when the
  // pass gets there, so off and on again still gives one run. One behind waits for a later pass.
  // In the last case b acts: a comes on too late, c is off, d is off and on again, and the pass
  // runs b and d.
  const std::vector<Case> cases = {
      {"one switched off ahead is skipped", 0, {}, off(2), "a b d"},
      {"one switched on ahead runs", 0, off(2), [](auto& r) { r[2]->SetEnabled(true); }, "a b c d"},
      {"one switched on behind waits", 2, off(0), [](auto& r) { r[0]->SetEnabled(true); }, "b c d"},
      {"one destroyed ahead is skipped", 1, {}, [](auto& r) { Destroy(r[3]); }, "a b c"},
      {"an object hidden ahead is skipped", 0, {}, [](auto& r) { r[1]->GetGameObject().SetActive(false); },
       "a c d"},
      {"one switched off and on ahead runs once", 0, {},
       [](auto& r) {
         r[2]->SetEnabled(false);
         r[2]->SetEnabled(true);
       },
       "a b c d"},
      {"an object hidden and shown ahead runs once", 0, {},
       [](auto& r) {
         r[2]->GetGameObject().SetActive(false);
         r[2]->GetGameObject().SetActive(true);
       },
       "a b c d"},
      {"the running one switched off and on runs once", 1, {},
       [](auto& r) {
         r[1]->SetEnabled(false);
         r[1]->SetEnabled(true);
       },
       "a b c d"},
      {"many switches at once", 1, off(0),
       [](auto& r) {
         r[3]->SetEnabled(false);
         r[0]->SetEnabled(true);
         r[2]->SetEnabled(false);
         r[3]->SetEnabled(true);
       },
       "b d"},
  };
  struct Phase {
    const char* callback;
    // Returns a reference to the recorder's own hook, so assigning through it installs the action
    // in the pass under test.
    std::function<void()>& (*hook)(Recorder&);
  };
  const Phase phases[] = {
      {"FixedUpdate", [](Recorder& r) -> std::function<void()>& { return r.onFixedUpdate; }},
      {"Update", [](Recorder& r) -> std::function<void()>& { return r.onUpdate; }},
      {"LateUpdate", [](Recorder& r) -> std::function<void()>& { return r.onLateUpdate; }},
  };
  for (const Phase& phase : phases) {
    for (const Case& c : cases) {
      // Every pair of phase and case gets a new engine, so no recorder or leftover fixed-step time
      // carries over.
      RestartEngine();
      log.lines.clear();
      std::vector<Recorder*> recs;
      for (const char* label : {"a", "b", "c", "d"}) recs.push_back(Make(label)->AddComponent<Recorder>(log, label));
      GetEngine().RunFrame(0.01);  // everything starts; no fixed step is due yet
      // Many cases leave before empty, and calling an empty std::function throws.
      if (c.before) c.before(recs);
      bool acted = false;
      phase.hook(*recs[static_cast<std::size_t>(c.actor)]) = [&] {
        if (acted) return;
        acted = true;
        c.act(recs);
      };
      log.lines.clear();
      GetEngine().RunFrame(0.02);  // exactly one fixed step
      std::string ran;
      const std::string suffix = std::string(".") + phase.callback;
      for (const std::string& line : log.lines) {
        // The dot in the suffix matters: without it, a line of FixedUpdate or LateUpdate would
        // also end in Update.
        if (line.size() > suffix.size() && line.ends_with(suffix)) {
          if (!ran.empty()) ran += ' ';
          ran.append(line, 0, line.size() - suffix.size());
        }
      }
      EXPECT_EQ(ran, c.ran) << phase.callback << ": " << c.name;
    }
  }
}

// Frame callbacks a class has only through a base, or only some of them, or out of sight.
class LateOnly : public Component {
 public:
  int* lateUpdates = nullptr;
  // Writes through the pointer unchecked, so the test sets it right after adding the component,
  // before any frame runs.
  void LateUpdate() override { ++*lateUpdates; }
};
// Adds nothing of its own, so its LateUpdate can be found only through the base.
class LateOnlyChild : public LateOnly {};
class HiddenUpdate : public Component {
 public:
  int* updates = nullptr;

 private:
  // Private here but still called: C++ checks access against the type the call goes through, not
  // against the override.
  void Update() override { ++*updates; }
};

TEST_F(EngineFrameTest, EveryFrameCallbackAClassHasIsCalledHoweverItGotIt) {
  int lateUpdates = 0;
  int childLateUpdates = 0;
  int hiddenUpdates = 0;
  Make("late")->AddComponent<LateOnly>()->lateUpdates = &lateUpdates;
  Make("child")->AddComponent<LateOnlyChild>()->lateUpdates = &childLateUpdates;
  Make("hidden")->AddComponent<HiddenUpdate>()->updates = &hiddenUpdates;
  RunFrames(3);
  EXPECT_EQ(lateUpdates, 3);
  EXPECT_EQ(childLateUpdates, 3) << "inherited from its base";
  EXPECT_EQ(hiddenUpdates, 3) << "a private override";
}

// Counts the screen changes a component is told of.
class ResizeProbe : public Component {
 public:
  std::vector<int>* widths = nullptr;
  // Each call adds one width, so the length of the list counts the calls and the values show that
  // the new size could already be read.
  void OnScreenResize() override { widths->push_back(Screen::Width()); }
};

TEST_F(EngineFrameTest, AChangedScreenSizeIsToldOnceToEveryAwakenedComponentAtTheInputStep) {
  std::vector<int> active;
  std::vector<int> inactive;
  std::vector<int> neverAwake;
  Make("active")->AddComponent<ResizeProbe>()->widths = &active;
  GameObject* hidden = Make("hidden");
  hidden->AddComponent<ResizeProbe>()->widths = &inactive;
  hidden->SetActive(false);  // awoken, then hidden
  GameObject* unborn = Make("unborn");
  // Hidden before the component is added, so the component never wakes, unlike the one on the
  // object above.
  unborn->SetActive(false);
  unborn->AddComponent<ResizeProbe>()->widths = &neverAwake;
  RunFrames(1);
  EXPECT_TRUE(active.empty()) << "no change, no call";

  std::vector<int> seenInUpdate;
  auto* rec = Make("rec")->AddComponent<Recorder>(log, "rec");
  // Notes how many calls the active probe has had by the time of this Update, which shows whether
  // the resize was told earlier in the frame.
  rec->onUpdate = [&] { seenInUpdate.push_back(static_cast<int>(active.size())); };
  // Runs in both frames with the same size. Only the first time is a change from 720 by 1280, so a
  // second call would mean that setting a size counts, not changing it.
  GetEngine().SetInputHook([] { Screen::SetSize(600, 800); });
  RunFrames(2);
  GetEngine().SetInputHook(nullptr);
  EXPECT_EQ(active, std::vector<int>{600}) << "told once, in the frame of the change";
  EXPECT_EQ(inactive, std::vector<int>{600}) << "a hidden object lays itself out too";
  EXPECT_TRUE(neverAwake.empty()) << "an object never active lays itself out when it wakes";
  ASSERT_FALSE(seenInUpdate.empty());
  EXPECT_EQ(seenInUpdate.front(), 1) << "told before the frame's updates";
  Screen::SetSize(600, 800);
  Screen::SetSize(700, 800);
  // The size is compared once a frame with the one last told, so the trip through 700 goes unseen
  // and the list keeps its single entry.
  Screen::SetSize(600, 800);  // back where it was within one frame: no change to tell
  RunFrames(1);
  EXPECT_EQ(active.size(), 1u);
}

}  // namespace
}  // namespace deepdrill::platform
