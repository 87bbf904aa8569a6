// Scripts played into a headless engine: how many frames each step takes, the input the
// game sees, which object a tap finds, and the pictures shots save.

#include "app/ScriptRunner.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <unistd.h>

#include "EngineFixture.h"
#include "platform/Button.h"
#include "platform/Camera.h"
#include "platform/Canvas.h"
#include "platform/CanvasGroup.h"
#include "platform/Image.h"
#include "platform/Input.h"
#include "platform/QuotedInput.h"
#include "platform/RectMask.h"
#include "platform/RectTransform.h"
#include "platform/Renderer.h"
#include "platform/Screen.h"
#include "platform/SoftwareRenderer.h"
#include "platform/Time.h"

namespace deepdrill {
namespace {

using platform::Input;
using platform::Vector2;
using platform::Vector3;

// What the game's Update saw of the pointer and back key, frame by frame.
struct InputSample {
  // The defaults stand for a frame without input; InputRecorder fills in the whole sample each
  // time, in the order of these fields.
  bool down = false;
  bool up = false;
  bool held = false;
  bool back = false;
  Vector2 position;
};

// Appends one sample per Update, so the index of a sample is the count of frames since the vector
// was last cleared. Tests read the exact frame an input arrived in from that index.
class InputRecorder : public platform::Component {
 public:
  // Borrowed from the test and used without a null check, so it must be set before the first frame
  // runs after the component is added.
  std::vector<InputSample>* samples = nullptr;
  void Update() override {
    samples->push_back({Input::PointerDown(), Input::PointerUp(), Input::PointerHeld(), Input::BackKeyDown(),
                        Input::PointerPosition()});
  }
};

// Plays script text into the fixture's engine. Play owns the frame loop and leaves the runner in
// runner_, so a test can ask for its error afterwards; RecordInput, called before Play, shows what
// the game saw meanwhile.
class ScriptRunnerTest : public test::EngineFixture {
 protected:
  // The input hook captures this fixture, and the render hooks of the shot tests capture locals of
  // a test body that has already returned. Both are taken off before the engine is torn down, so
  // that no later frame can call into them.
  void TearDown() override {
    GetEngine().SetInputHook(nullptr);
    GetEngine().SetRenderHook(nullptr);
    EngineFixture::TearDown();
  }

  // Plays text frame by frame as the program does until the runner is finished; returns
  // the frames it took.
  int Play(const std::string& text, std::filesystem::path shots = {}) {
    std::string error;
    std::optional<Script> script = Script::Parse(text, &error);
    // A script that does not parse returns -1, a count no script can take, and leaves the runner
    // and hook of an earlier Play in place.
    if (!script) {
      ADD_FAILURE() << error;
      return -1;
    }
    // A second Play in the same test replaces the runner, so Error() and Finished() tell of the
    // latest script alone.
    runner_.emplace(std::move(*script), std::move(shots));
    // The hook looks runner_ up at the time of the call. BeginFrame therefore runs inside the
    // engine's frame, where the game's Update can see the input, while EndFrame below runs once
    // that frame is over.
    GetEngine().SetInputHook([this] { runner_->BeginFrame(); });
    int frames = 0;
    // Finished is asked before a frame is run, so a script that takes no time, such as "quit",
    // counts 0 frames. The cap ends a script that would not finish.
    for (; !runner_->Finished() && frames < kMaxFrames; ++frames) {
      RunFrames(1);
      runner_->EndFrame();
    }
    return frames;
  }

  // Call it before Play. The extra frame and the clearing make sample 0 the first frame of the
  // next script; a further Play without clearing appends to the same samples.
  std::vector<InputSample>& RecordInput() {
    Make("recorder")->AddComponent<InputRecorder>()->samples = &samples_;
    RunFrames(1);  // the recorder's Start
    samples_.clear();
    return samples_;
  }

  // Far above the longest count expected here, 62 frames, so reaching it shows up as a wrong count
  // instead of a hang.
  static constexpr int kMaxFrames = 10000;
  std::optional<ScriptRunner> runner_;
  std::vector<InputSample> samples_;
};

TEST_F(ScriptRunnerTest, EachStepTakesWholeFramesAndTheNextStartsAfterIt) {
  struct Case {
    const char* script;
    int frames;
  };
  // Waits are counted at 60 frames a second. A tap takes two frames, press and release. A drag
  // takes one frame more than its moves: 0.5 seconds is 30 moves and so 31 frames, and a drag of
  // no time still needs 2, one to press and one to let go.
  const Case cases[] = {
      {"", 0},
      {"# only a comment", 0},
      {"quit\nframes 9", 0},
      {"wait 0\nframes 0\nquit\nframes 9", 0},
      {"frames 3", 3},
      {"wait 1", 60},
      {"wait 0.01", 1},  // rounded up to a whole frame
      {"wait 0.5\nwait 0.5", 60},
      {"wait 1\nframes 2", 62},
      {"tap-at 5 5", 2},
      {"tap-at 5 5\ntap-at 6 6", 4},
      {"key escape", 1},
      {"key left down\nkey left up", 2},
      {"pad a\npad-axis x 0.5\npad disconnect", 3},
      {"wheel 0 1\nresize 720 1280", 2},
      {"shot picture", 1},  // no folder: a frame all the same, so timing does not depend on it
      {"drag 0 0 10 10 0.5", 31},
      {"drag 0 0 10 10 0", 2},
      {"frames 2\nquit\nframes 9", 2},
  };
  // The cases share one engine, so what a step changes there, such as the size set by resize, is
  // still in force for the cases after it.
  for (const Case& c : cases) {
    EXPECT_EQ(Play(c.script), c.frames) << c.script;
    EXPECT_EQ(runner_->Error(), "") << c.script;
  }
}

TEST_F(ScriptRunnerTest, InputArrivesAsAPlayersWould) {
  const auto& seen = RecordInput();
  // Two frames for the tap, one for the key and four for the drag: 0.05 seconds is three moves,
  // each a third of the way, 20 across and 40 up. The pointer is thus at 0, 20, 40 and 60 across
  // in samples 3 to 6.
  ASSERT_EQ(Play("tap-at 10 20\nkey escape\ndrag 0 0 60 120 0.05\n"), 7);
  ASSERT_EQ(seen.size(), 7u);
  // Points along a drag are worked out in floating point, so they are compared with a small
  // tolerance.
  auto at = [&](size_t i, Vector2 expected) {
    EXPECT_NEAR(seen[i].position.x, expected.x, 1e-3) << "frame " << i;
    EXPECT_NEAR(seen[i].position.y, expected.y, 1e-3) << "frame " << i;
  };
  EXPECT_TRUE(seen[0].down && seen[0].held);
  at(0, {10, 20});
  EXPECT_TRUE(seen[1].up && !seen[1].held) << "released in the next frame";
  at(1, {10, 20});
  EXPECT_TRUE(seen[2].back && !seen[2].down && !seen[2].up);
  // The drag: down at the start, a move each frame along the line, up at the end.
  EXPECT_TRUE(seen[3].down);
  at(3, {0, 0});
  for (size_t i : {4u, 5u}) EXPECT_TRUE(seen[i].held && !seen[i].down && !seen[i].up) << "frame " << i;
  at(4, {20, 40});
  at(5, {40, 80});
  EXPECT_TRUE(seen[6].up);
  at(6, {60, 120});
}

// What the game's Update saw of the keys, the controller, the wheel and the screen.
struct DeviceSample {
  // The down and up fields mark the frame of the change, while held tells the state in that frame.
  // A quick press can therefore show both changes and no hold.
  bool leftDown, leftHeld, leftUp;
  bool padConnected, startDown, startHeld, rbHeld;
  bool back;
  float stickX;
  Vector2 wheel;
  int screenWidthPx;
};

class DeviceRecorder : public platform::Component {
 public:
  std::vector<DeviceSample>* samples = nullptr;
  void Update() override {
    using platform::Key;
    using platform::PadButton;
    // The values are matched to DeviceSample by position. Most are bools, so two swapped entries
    // would still compile and only mislead the checks.
    samples->push_back({Input::KeyDown(Key::Left), Input::KeyHeld(Key::Left), Input::KeyUp(Key::Left),
                        Input::PadConnected(), Input::PadButtonDown(PadButton::Start),
                        Input::PadButtonHeld(PadButton::Start), Input::PadButtonHeld(PadButton::RightShoulder),
                        Input::BackKeyDown(), Input::PadAxisRaw(platform::PadAxis::LeftX), Input::WheelDelta(),
                        platform::Screen::Width()});
  }
};

TEST_F(ScriptRunnerTest, KeysTheVirtualControllerTheWheelAndResizesArriveAsAPlayersWould) {
  std::vector<DeviceSample> seen;
  Make("recorder")->AddComponent<DeviceRecorder>()->samples = &seen;
  RunFrames(1);
  seen.clear();
  // Every line of this script takes exactly one frame, so sample i belongs to the script's line i,
  // counted from 0. A line added in the middle shifts all the indexes below.
  ASSERT_EQ(Play("key left\n"
                 "key left down\n"
                 "frames 1\n"
                 "key left up\n"
                 "pad start\n"
                 "pad rb down\n"
                 "pad-axis x -0.5\n"
                 "pad b\n"
                 "pad disconnect\n"
                 "wheel 0 -2\n"
                 "resize 600 800\n"),
            11);
  ASSERT_EQ(seen.size(), 11u);
  EXPECT_TRUE(seen[0].leftDown && seen[0].leftUp && !seen[0].leftHeld) << "pressed and let go within one frame";
  EXPECT_TRUE(seen[1].leftDown && seen[1].leftHeld && !seen[1].leftUp);
  // This is the plain "frames 1" step: the key stays held without a second down, because nothing
  // has let it go yet.
  EXPECT_TRUE(!seen[2].leftDown && seen[2].leftHeld) << "held between the steps";
  EXPECT_TRUE(seen[3].leftUp && !seen[3].leftHeld);
  EXPECT_FALSE(seen[3].padConnected) << "no controller until a pad step";
  EXPECT_TRUE(seen[4].padConnected && seen[4].startDown && !seen[4].startHeld) << "the first pad step plugs it in";
  EXPECT_TRUE(seen[5].rbHeld);
  EXPECT_FLOAT_EQ(seen[6].stickX, -0.5f);
  EXPECT_TRUE(seen[6].rbHeld) << "a held button stays held while the stick moves";
  EXPECT_TRUE(seen[7].back) << "B is the back key";
  EXPECT_FALSE(seen[8].padConnected);
  EXPECT_FALSE(seen[8].rbHeld) << "what the controller held goes with it";
  EXPECT_FLOAT_EQ(seen[8].stickX, 0.0f);
  EXPECT_EQ(seen[9].wheel, (Vector2{0.0f, -2.0f}));
  EXPECT_EQ(seen[10].wheel, (Vector2{0.0f, 0.0f})) << "a wheel's turn lasts its frame";
  EXPECT_EQ(seen[10].screenWidthPx, 600) << "the frame of a resize has the new size";
  for (std::size_t i = 0; i < 4; ++i) EXPECT_FALSE(seen[i].back) << "only escape among the keys is the back key";
}

TEST_F(ScriptRunnerTest, TapFindsTheNearestVisibleWorldObjectOfThatName) {
  platform::GameObject* cameraObject = Make("Main Camera");
  // The tag is what makes this the main camera; TapPoint is given no camera and has to find one
  // itself.
  cameraObject->SetTag(platform::Camera::kMainCameraTag);
  cameraObject->GetTransform().SetLocalPosition({0, 0, -10});
  auto* camera = cameraObject->AddComponent<platform::Camera>();
  auto place = [&](const char* name, Vector3 position) {
    platform::GameObject* object = Make(name);
    object->GetTransform().SetLocalPosition(position);
    return object;
  };
  // With the camera at depth -10, the blocks lie 10, 9, 15 and 5 in front of it, then one behind
  // it and a hidden one at 7. The nearest two, at 5 and 7, cannot be seen, so the one at 9 must
  // win.
  place("Block", {1, 2, 0});
  place("Block", {-1, -2, -1});      // nearer the camera: drawn over the first
  place("Block", {0.5f, 0, 5});      // farther
  place("Block", {40, 0, -5});       // off the screen
  place("Block", {0, 0, -20});       // behind the camera
  place("Block", {0, 1, -3})->SetActive(false);
  place("Rock", {2, 2, 0});

  // Projected by the same camera instead of written as numbers, so the check does not depend on
  // the size of the screen.
  const Vector3 expected = camera->WorldToScreenPoint({-1, -2, -1});
  const std::optional<Vector2> point = ScriptRunner::TapPoint("Block");
  ASSERT_TRUE(point);
  EXPECT_EQ(*point, (Vector2{expected.x, expected.y}));
  EXPECT_FALSE(ScriptRunner::TapPoint("block")) << "names match exactly";

  const auto& seen = RecordInput();
  ASSERT_EQ(Play("tap Rock"), 2);
  const Vector3 rock = camera->WorldToScreenPoint({2, 2, 0});
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_TRUE(seen[0].down);
  EXPECT_EQ(seen[0].position, (Vector2{rock.x, rock.y}));
}

TEST_F(ScriptRunnerTest, TapOnAMissingNameFailsAtItsLineWithoutPressing) {
  const auto& seen = RecordInput();
  // The frame count is not checked; what matters is that the failed tap ends the script and that
  // no sample shows a press.
  Play("frames 1\ntap Ghost\nframes 5\n");
  EXPECT_TRUE(runner_->Finished());
  EXPECT_EQ(runner_->Error(), "script line 2: tap: no visible object named \"Ghost\"");
  for (const InputSample& s : seen) EXPECT_FALSE(s.down || s.held);
}

TEST_F(ScriptRunnerTest, TapOfAHugeOrHostileNameFailsWithOneShortSafeLine) {
  Play("tap \x1b[31m" + std::string(10 * 1024 * 1024, 'x') + "\n");
  // The escape byte and "[31m" are the first five characters of the name.
  const std::string prefix = "script line 1: tap: no visible object named \"\\x1b[31m";
  // The limit counts characters of the name, not of the message: the escape byte counts as one
  // although it is printed as four.
  EXPECT_EQ(runner_->Error(), prefix + std::string(platform::kMaxQuotedCharacters - 5, 'x') + "...\"");
}

TEST_F(ScriptRunnerTest, TapPressesTheTopMostButtonOfThatNameBeforeAnyWorldObject) {
  platform::GameObject* cameraObject = Make("Main Camera");
  cameraObject->SetTag(platform::Camera::kMainCameraTag);
  cameraObject->GetTransform().SetLocalPosition({0, 0, -10});
  cameraObject->AddComponent<platform::Camera>();
  Make("GameStart")->GetTransform().SetLocalPosition({1, 1, 0});  // a world object of the same name

  platform::GameObject* canvas = Make("Canvas");
  canvas->AddComponent<platform::Canvas>();
  // One counter per button, by index, so a press that lands on the wrong button is seen as well as
  // one that lands on none.
  int clicks[3] = {};
  auto button = [&](int index, Vector3 position) {
    platform::GameObject* object = Make("GameStart", canvas);
    auto* rect = object->AddComponent<platform::RectTransform>();
    rect->sizeDelta = {200, 100};
    object->GetTransform().SetLocalPosition(position);
    object->AddComponent<platform::Image>();
    // The index is captured by value because the parameter is gone once the helper returns; the
    // counters live in the test body and are captured by reference.
    object->AddComponent<platform::Button>()->onClick = [&clicks, index] { ++clicks[index]; };
    return object;
  };
  button(0, {0, 300, 0});
  platform::GameObject* top = button(1, {0, -300, 0});  // drawn later: on top
  button(2, {0, 0, 0})->SetActive(false);
  RunFrames(1);

  const std::optional<Vector2> point = ScriptRunner::TapPoint("GameStart");
  ASSERT_TRUE(point);
  // The canvas has its centre at 360, 640 on the screen, so a button 300 below it is at 340.
  EXPECT_EQ(*point, (Vector2{360, 340})) << "the centre of the last drawn, in screen pixels";
  ASSERT_EQ(Play("tap GameStart\nframes 1\n"), 3);
  EXPECT_EQ(runner_->Error(), "");
  EXPECT_EQ(clicks[0], 0);
  EXPECT_EQ(clicks[1], 1);
  EXPECT_EQ(clicks[2], 0);

  // With it hidden, the same line finds the other one.
  top->SetActive(false);
  // The first button is found now, not the world object or the inactive button that share its
  // name.
  Play("tap GameStart\nframes 1\n");
  EXPECT_EQ(clicks[0], 1);
  EXPECT_EQ(clicks[1], 1);
}

TEST_F(ScriptRunnerTest, TapPassesOverANamedObjectThePlayerCannotSee) {
  platform::GameObject* canvas = Make("Canvas");
  canvas->AddComponent<platform::Canvas>();
  auto rect = [&](const char* name, platform::GameObject* parent, Vector3 position, Vector2 size) {
    platform::GameObject* object = Make(name, parent);
    object->AddComponent<platform::RectTransform>()->sizeDelta = size;
    object->GetTransform().SetLocalPosition(position);
    return object;
  };
  struct Case {
    const char* name;
    // Plain function pointers, so the lambdas may capture nothing; they get the mask's holder and
    // the row inside it as arguments.
    void (*hide)(platform::GameObject& holder, platform::GameObject& row);
    void (*show)(platform::GameObject& holder, platform::GameObject& row);
  };
  const Case cases[] = {
      {"scrolled out of its mask", [](platform::GameObject&, platform::GameObject& row) {
         // The holder is 200 high and shows 100 above and below its centre. A row 80 high moved up
         // by 300 covers 260 to 340, wholly outside the mask.
         row.GetTransform().SetLocalPosition({0, 300, 0});
       }, [](platform::GameObject&, platform::GameObject& row) { row.GetTransform().SetLocalPosition({0, 0, 0}); }},
      {"its group faded out", [](platform::GameObject& holder, platform::GameObject&) {
         holder.GetComponent<platform::CanvasGroup>()->alpha = 0.0f;
       }, [](platform::GameObject& holder, platform::GameObject&) {
         // Very faint is still visible: an alpha of 0.05 must be found again, so the case does not
         // rest on full opacity.
         holder.GetComponent<platform::CanvasGroup>()->alpha = 0.05f;
       }},
  };
  rect("Row", canvas, {0, -400, 0}, {300, 80});  // drawn first: the one left to tap
  platform::GameObject* holder = rect("List", canvas, {0, 100, 0}, {400, 200});
  holder->AddComponent<platform::RectMask>();
  holder->AddComponent<platform::CanvasGroup>();
  platform::GameObject* row = rect("Row", holder, {0, 0, 0}, {300, 80});
  // Each case ends by undoing its own hiding, so the next one starts with the inner row visible.
  // Hidden, the tap falls back to the outer row at 640 - 400 = 240; shown, the inner row, drawn
  // later, wins at 640 + 100 = 740.
  for (const Case& c : cases) {
    c.hide(*holder, *row);
    EXPECT_EQ(ScriptRunner::TapPoint("Row"), (Vector2{360, 240})) << c.name;
    c.show(*holder, *row);
    EXPECT_EQ(ScriptRunner::TapPoint("Row"), (Vector2{360, 740})) << c.name << ", shown again";
  }
}

class ScriptShotTest : public ScriptRunnerTest {
 protected:
  void SetUp() override {
    // The process id keeps test programs running at the same time out of each other's folders. The
    // folder is cleared but not created, so saving a shot has to create it.
    folder_ = std::filesystem::temp_directory_path() / ("deepdrill-shots-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder_);
  }
  void TearDown() override {
    std::filesystem::remove_all(folder_);
    ScriptRunnerTest::TearDown();
  }
  std::filesystem::path folder_;
};

TEST_F(ScriptShotTest, AShotDrawsItsFrameAndSavesIt) {
  platform::SoftwareRenderer renderer(90, 160);
  std::vector<std::int64_t> drawnFrames;
  // The runner gets the renderer after EndFrame, when the picture is complete. Noting the frame
  // number here shows which frames the engine drew at all.
  GetEngine().SetRenderHook([&] {
    drawnFrames.push_back(platform::Time::FrameCount());
    renderer.BeginFrame(platform::Color::FromHex(0x336699));
    renderer.EndFrame();
    runner_->FrameDrawn(renderer);
  });
  // The number of the next frame to run. "frames 2" takes first and first + 1, shot one is first +
  // 2, "frames 3" takes the next three, and shot two is first + 6, which makes 7 frames.
  const std::int64_t first = platform::Time::FrameCount() + 1;
  ASSERT_EQ(Play("frames 2\nshot one\nframes 3\nshot two\n", folder_), 7);
  EXPECT_EQ(runner_->Error(), "");
  EXPECT_EQ(drawnFrames, (std::vector<std::int64_t>{first + 2, first + 6})) << "only the shots' frames draw";
  for (const char* name : {"one.png", "two.png"}) {
    EXPECT_TRUE(std::filesystem::is_regular_file(folder_ / name)) << name;
  }
}

TEST_F(ScriptShotTest, AShotThatCannotBeSavedFailsAtItsLine) {
  platform::SoftwareRenderer renderer(90, 160);
  // Nothing is drawn into the renderer, since this test is about the saving alone; handing it over
  // is enough to make the runner try to write.
  GetEngine().SetRenderHook([&] { runner_->FrameDrawn(renderer); });
  std::filesystem::create_directories(folder_ / "taken.png");  // a folder where the picture goes
  Play("frames 1\nshot taken\nframes 3\n", folder_);
  EXPECT_EQ(runner_->Error(), "script line 2: shot: cannot write \"" + (folder_ / "taken.png").string() + "\"");

  // No one draws the frame: said so rather than passed over.
  GetEngine().SetRenderHook(nullptr);
  // The new Play starts with a fresh runner, so the error of the shot before cannot be mistaken
  // for this one.
  Play("shot lost\n", folder_);
  EXPECT_EQ(runner_->Error(), "script line 1: shot: the frame was not drawn");
}

}  // namespace
}  // namespace deepdrill
