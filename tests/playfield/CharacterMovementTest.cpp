// The drill's scaling to the screen, its reports to the HUD and the level, and its frame
// update: standing still before a run, descent speed, steering by a relative drag, the
// clamp at blocks, walls and screen edges, and the row requests.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "PlayfieldFixture.h"
#include "level/PatternSpawner.h"
#include "platform/Image.h"
#include "platform/Input.h"
#include "platform/Screen.h"
#include "platform/Text.h"
#include "platform/Time.h"
#include "screen/ResolutionManager.h"
#include "ui/GameUI.h"
#include "ui/MissionGameUI.h"
#include "ui/ProgressBarUI.h"
#include "ui/UIManager.h"

namespace deepdrill {
namespace {

using platform::Vector3;
using test::PlayfieldFixture;

// Drives a real drill through engine frames and checks where it ends up, rather than calling its
// update directly. Tests build the scene first, then the drill, then start play where a run is
// needed, and let one frame pass before they measure, because the drill's start work happens in
// that frame. Steering tests set the descent speed to zero so that sideways motion stands alone.
// Table-driven tests build a new drill for most tables' cases and destroy it before the next one,
// with a frame in between. Expected values rest on frames of a sixtieth of a second.
class CharacterMovementTest : public PlayfieldFixture {
 protected:
  float X() const { return drill_->GetTransform().Position().x; }
  float Y() const { return drill_->GetTransform().Position().y; }

  // Null until a test assigns it, and replaced in the loops that build a drill per case. X() and
  // Y() dereference it without a check, so call them only between MakeDrill and Destroy.
  Character* drill_ = nullptr;
};

// The scale is the screen's aspect over the reference aspect: 1 for 720x1280, about 0.82 for
// 1080x2340 and 4/3 for 1536x2048. Width and half widths follow it on every screen, but descent
// speed does so only on the pad, where 2 becomes about 2.67; the tall phone keeps 2.
TEST_F(CharacterMovementTest, TheDrillIsScaledToTheScreenAndSpedUpOnlyOnPads) {
  struct Case {
    const char* name;
    int widthPx;
    int heightPx;
    bool pad;
  };
  const Case cases[] = {
      {"reference phone", 720, 1280, false},
      {"tall phone", 1080, 2340, false},
      {"pad", 1536, 2048, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    platform::Screen::SetSize(c.widthPx, c.heightPx);
    // The order matters: the screen gets its size first, then the resolution manager is made, then
    // the drill that is measured against both.
    platform::GameObject* resolution = Make("ResolutionManager");
    resolution->AddComponent<ResolutionManager>();
    // Screen aspect over the 720x1280 reference aspect.
    const float f = (static_cast<float>(c.widthPx) / static_cast<float>(c.heightPx)) / (720.0f / 1280.0f);
    drill_ = MakeDrill();
    EXPECT_NEAR(drill_->Tf_Scaler->GetTransform().LocalScale().x, f, 1e-5f);
    EXPECT_NEAR(drill_->charWidthPixel, kDrillWidth * f, 1e-5f);
    EXPECT_NEAR(drill_->boxHalfWidth, 0.5f * f, 1e-5f);
    EXPECT_NEAR(drill_->lineHalfWidth, 0.1f * f, 1e-5f);
    EXPECT_NEAR(drill_->speed, c.pad ? 2.0f * f : 2.0f, 1e-5f);
    platform::Destroy(&drill_->GetGameObject());
    platform::Destroy(resolution);
    RunFrames(1);
  }
}

TEST_F(CharacterMovementTest, AtTheSceneStartItsReportsAreWiredToTheHudAndTheLevel) {
  // A stage-ladder HUD whose low-HP warning is hidden, its mission line counting metres,
  // and a level generator without pools, where a row request only moves the row count on.
  platform::GameObject* hud = Make("GameUI");
  auto* gameUI = hud->AddComponent<GameUI>();
  gameUI->Text_CurScore = Make("Text_CurScore", hud)->AddComponent<platform::Text>();
  platform::GameObject* bar = Make("Progress", hud);
  gameUI->Progress = bar->AddComponent<ProgressBarUI>();
  gameUI->Progress->mask = Make("mask", bar)->AddComponent<platform::Image>();
  gameUI->fullDistance = 10.0f;
  gameUI->Go_HPAlert = Make("Go_HPAlert", hud);
  gameUI->Go_HPAlert->SetActive(false);
  platform::GameObject* line = Make("missionText", hud);
  gameUI->missionText = line->AddComponent<MissionGameUI>();
  gameUI->missionText->missionText = line->AddComponent<platform::Text>();
  gameUI->missionText->Initialize(CurMissionUIType::distance, "{0}m");
  Make("UIManager")->AddComponent<UIManager>()->gameUI = gameUI;
  auto* spawner = Make("PatternSpawner")->AddComponent<PatternSpawner>();
  manager_->spawner = spawner;

  // Starting at -3.2 instead of 0 separates depth from distance fallen, so the HUD checks below
  // can tell which of the two is reported.
  drill_ = MakeDrill({.at = {0.0f, -3.2f, 0.0f}});
  // With rows of 0.25, requests fall due half a row early, at 0.125 and 0.375 units of descent.
  // Both are passed on the way to the block.
  drill_->PatternSpawnYLength = 0.25f;
  PlaceBlock({0.0f, -5.5f, 0.0f}, 5);
  BeginPlay(drill_, 11);
  RunFrames(1);  // Start wires the reports
  // Read after the start frame, so that the later difference counts just the rows asked for during
  // the descent.
  const int rowBefore = spawner->patternCounter;
  RunSeconds(0.4);  // down onto the block and one hit

  // One hit takes the 11 hit points to 10, the value at which the warning shows. The HUD checks
  // that follow assume this single hit, so the test stops here if it did not happen.
  ASSERT_EQ(drill_->HP, 10);
  EXPECT_TRUE(gameUI->Go_HPAlert->ActiveSelf()) << "10 hit points warn";
  EXPECT_EQ(gameUI->Text_CurScore->text, "1");
  // The bar fills by depth below y = 0 over the full distance of 10, not by the distance from this
  // drill's start at -3.2.
  EXPECT_NEAR(gameUI->Progress->mask->fillAmount, -Y() / 10.0f, 1e-5f);
  EXPECT_EQ(gameUI->missionText->missionText->text, "3m");
  // Two rows descended; this generator closes its stage after two rows, so it counts both.
  EXPECT_EQ(spawner->patternCounter, rowBefore + 2);
}

// BeginPlay is left out on purpose: the controller's IsGame flag alone must not set the drill
// going. The planted speed and direction would show up at once if the update ran, since 3 units
// per second over 30 frames is 1.5 units.
TEST_F(CharacterMovementTest, BeforeARunTheDrillNeitherMovesNorTilts) {
  drill_ = MakeDrill();
  manager_->IsGame = true;
  RunFrames(1);
  drill_->curSpeed = 3.0f;
  drill_->charDirX = 0.5f;
  RunFrames(30);
  EXPECT_EQ(Y(), 0.0f);
  EXPECT_EQ(drill_->Tf_CharacterRotater->GetTransform().Rotation(), platform::Quaternion::Identity());
}

// Life-speed mode adds 0.045 units per second for each hit point to the base of 2: 20 points give
// 2.9 and 10 give 2.45. Thirty frames are half a second, so the expected falls are 1.0, 1.45 and
// 1.225 units.
TEST_F(CharacterMovementTest, DescentSpeedFollowsTheModeAndHitPoints) {
  struct Case {
    const char* name;
    GameMode mode;
    int hp;
    float unitsPerSec;
  };
  const Case cases[] = {
      {"normal", GameMode::Normal, 20, 2.0f},
      {"life speed, 20 HP", GameMode::LifeEqualSpeed, 20, 2.9f},
      {"life speed, 10 HP", GameMode::LifeEqualSpeed, 10, 2.45f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    drill_ = MakeDrill();
    BeginPlay(drill_, c.hp, c.mode);
    RunFrames(1);  // Start and the first step
    // Taken after the first step, so that the start frame does not blur the distance measured over
    // the next 30.
    const float startY = Y();
    RunFrames(30);
    EXPECT_NEAR(drill_->curSpeed, c.unitsPerSec, 1e-5f);
    EXPECT_NEAR(startY - Y(), c.unitsPerSec * 0.5f, 1e-4f);
    platform::Destroy(&drill_->GetGameObject());
    RunFrames(1);
  }
}

// The press fixes an offset between finger and drill, and later moves shift the target by the
// finger's travel. From 0 with a target of 1, halving the gap gives 0.5, 0.75 and 0.875.
TEST_F(CharacterMovementTest, DragIsRelativeAndClosesHalfTheGapEachFrame) {
  drill_ = MakeDrill();
  drill_->speed = 0.0f;
  BeginPlay(drill_, 10);
  RunFrames(1);

  // Touching far beside the drill does not pull it there.
  PointerDown(PixelAt(1.5f, 2.0f));
  RunFrames(1);
  EXPECT_EQ(X(), 0.0f);
  EXPECT_TRUE(drill_->IsTouch);

  // The finger moves one unit right: the drill follows by halves.
  PointerMove(PixelAt(2.5f, 2.0f));
  const float expected[] = {0.5f, 0.75f, 0.875f};
  for (float x : expected) {
    RunFrames(1);
    EXPECT_NEAR(X(), x, 1e-5f);
  }
  // The direction is still at its full 1 although the gap has shrunk to an eighth of a unit, so it
  // does not simply mirror the remaining distance.
  EXPECT_EQ(drill_->charDirX, 1.0f);
  const float tiltDeg = drill_->Tf_CharacterRotater->GetTransform().Rotation().ZDegrees();
  EXPECT_GT(tiltDeg, 0.0f);
  EXPECT_LE(tiltDeg, 45.0f + 1e-3f);

  // Let go, touch again elsewhere: the drill stays where it is.
  PointerUp();
  RunFrames(1);
  EXPECT_FALSE(drill_->IsTouch);
  RunFrames(1);
  EXPECT_EQ(drill_->charDirX, 0.0f);
  // Read once the release has settled, so the second touch is compared with the drill's resting
  // place. The touch lies far to the left, and an absolute drag would pull the drill there.
  const float released = X();
  PointerDown(PixelAt(-2.0f, -3.0f));
  RunFrames(2);
  EXPECT_NEAR(X(), released, 1e-5f);
}

// With a drill width of 0.8 the limits come to -0.2 beside the block, 0.3 beside the wall and
// about 2.01 either way at the screen edges. The input stays held for the whole second, so the
// clamp has to win in each frame and not just on first contact.
TEST_F(CharacterMovementTest, ClampPinsTheDrillAtTheNearestObstacleOrScreenEdge) {
  enum class Side { None, BlockLeft, WallRight };
  struct Case {
    const char* name;
    Side obstacle;
    // Five units reach beyond the screen edge, which is about 2.81 from the middle, so the drag
    // target stays past the limit in every case. For keys and stick only the sign is used.
    float dragUnits;
    float limitX;
  };
  // Limit = face of what stands there (block half width 0.5, wall 0.1) or the screen edge,
  // moved in by the drill's width.
  const Case cases[] = {
      {"block on the left", Side::BlockLeft, -5.0f, -1.5f + 0.5f + kDrillWidth},
      {"wall on the right", Side::WallRight, 5.0f, 1.2f - 0.1f - kDrillWidth},
      {"left screen edge", Side::None, -5.0f, -kScreenHalfWidth + kDrillWidth},
      {"right screen edge", Side::None, 5.0f, kScreenHalfWidth - kDrillWidth},
  };
  // A drag, the arrow keys and the stick meet the same limits.
  enum class Steer { Drag, Keys, Stick };
  for (const Steer steer : {Steer::Drag, Steer::Keys, Steer::Stick}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (steer == Steer::Drag ? " by drag" : steer == Steer::Keys ? " by keys" : " by stick"));
      drill_ = MakeDrill();
      drill_->speed = 0.0f;
      platform::GameObject* obstacle = nullptr;
      if (c.obstacle == Side::BlockLeft) obstacle = &PlaceBlock({-1.5f, 0.0f, 0.0f}, 9)->GetGameObject();
      if (c.obstacle == Side::WallRight) obstacle = PlaceWall({1.2f, 0.0f, 0.0f});
      BeginPlay(drill_, 10);
      RunFrames(1);
      const platform::Key key = c.dragUnits < 0.0f ? platform::Key::Left : platform::Key::Right;
      if (steer == Steer::Drag) {
        PointerDown(PixelAt(0.0f, 0.0f));
        // The press needs a frame of its own before the move, so that the drag starts from the
        // pressed point and the full travel counts.
        RunFrames(1);
        PointerMove(PixelAt(c.dragUnits, 0.0f));
      } else if (steer == Steer::Keys) {
        platform::Input::FeedKey(key, true);
      } else {
        platform::Input::FeedPadAttached(true);
        platform::Input::FeedPadAxis(platform::PadAxis::LeftX, c.dragUnits < 0.0f ? -1.0f : 1.0f);
      }
      RunFrames(60);
      EXPECT_NEAR(X(), c.limitX, 1e-4f);
      // A pinned drill stands upright: the direction drops to zero even though the input still
      // pushes against the limit.
      EXPECT_EQ(drill_->charDirX, 0.0f);
      if (steer == Steer::Drag) PointerUp();
      if (steer == Steer::Keys) platform::Input::FeedKey(key, false);
      if (steer == Steer::Stick) platform::Input::FeedPadAttached(false);
      RunFrames(3);
      EXPECT_NEAR(X(), c.limitX, 1e-4f) << "no glide back out of the limit once let go";
      platform::Destroy(&drill_->GetGameObject());
      // The two end markers are objects apart from the drill's own, so they are destroyed
      // explicitly along with it. The obstacle is null in the two screen-edge cases.
      platform::Destroy(drill_->leftEnd.Get());
      platform::Destroy(drill_->rightEnd.Get());
      platform::Destroy(obstacle);
      RunFrames(1);
    }
  }
}

// The top speed works out at about 0.187 units per frame, and the first frame moves about 0.056.
// Eight frames cover less than 1.5 units, which keeps the drill short of the edge limit near 2.01;
// a clamp would otherwise spoil the rising steps.
TEST_F(CharacterMovementTest, EveryKeyButtonAndTheStickSteersItsWayWithASpeedThatEasesInAndOut) {
  using platform::Input;
  struct Case {
    const char* name;
    std::function<void(bool)> hold;
    float side;
  };
  const Case cases[] = {
      {"left arrow", [](bool on) { Input::FeedKey(platform::Key::Left, on); }, -1.0f},
      {"A", [](bool on) { Input::FeedKey(platform::Key::A, on); }, -1.0f},
      {"right arrow", [](bool on) { Input::FeedKey(platform::Key::Right, on); }, 1.0f},
      {"D", [](bool on) { Input::FeedKey(platform::Key::D, on); }, 1.0f},
      {"d-pad left", [](bool on) { Input::FeedPadButton(platform::PadButton::DpadLeft, on); }, -1.0f},
      {"d-pad right", [](bool on) { Input::FeedPadButton(platform::PadButton::DpadRight, on); }, 1.0f},
      {"stick right", [](bool on) { Input::FeedPadAxis(platform::PadAxis::LeftX, on ? 1.0f : 0.0f); }, 1.0f},
      {"stick left", [](bool on) { Input::FeedPadAxis(platform::PadAxis::LeftX, on ? -1.0f : 0.0f); }, -1.0f},
  };
  // 14 drill widths a second at the top, a sixtieth of it per frame.
  const float topStep = 14.0f * kDrillWidth / 60.0f;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    drill_ = MakeDrill();
    drill_->speed = 0.0f;
    BeginPlay(drill_, 10);
    // The pad is attached for the keyboard cases too, so a resting stick must not cancel a held
    // key.
    Input::FeedPadAttached(true);
    RunFrames(1);
    c.hold(true);
    std::vector<float> steps;
    for (int i = 0; i < 8; ++i) {
      const float before = X();
      RunFrames(1);
      // Multiplying by the side makes a step in the intended direction positive, so one set of
      // checks serves left and right.
      steps.push_back((X() - before) * c.side);
    }
    EXPECT_NEAR(steps[0], 0.3f * topStep, 1e-4f) << "the first frame moves at three tenths of the top speed";
    for (std::size_t i = 1; i < steps.size(); ++i) EXPECT_GT(steps[i], steps[i - 1]) << "frame " << i;
    EXPECT_GT(steps.back(), 0.9f * topStep);
    EXPECT_LE(steps.back(), topStep + 1e-5f);
    EXPECT_GT(drill_->charDirX * c.side, 0.9f) << "tilted toward the move";

    c.hold(false);
    float glide = 0.0f;
    int glideFrames = 0;
    for (int i = 0; i < 30; ++i) {
      const float before = X();
      RunFrames(1);
      // The comparison is exact: after at most eight gliding frames the drill must stop
      // completely, not creep on by ever smaller amounts.
      if (X() != before) ++glideFrames;
      glide += (X() - before) * c.side;
    }
    EXPECT_GT(glide, 0.0f) << "it eases out";
    EXPECT_LT(glide, 1.5f * topStep) << "and stops about where it was let go";
    EXPECT_LE(glideFrames, 8);
    EXPECT_EQ(drill_->charDirX, 0.0f);
    Input::FeedPadAttached(false);
    platform::Destroy(&drill_->GetGameObject());
    RunFrames(1);
  }
}

TEST_F(CharacterMovementTest, TheStickOutsideItsDeadZoneSetsTheSpeed) {
  drill_ = MakeDrill();
  drill_->speed = 0.0f;
  BeginPlay(drill_, 10);
  platform::Input::FeedPadAttached(true);
  RunFrames(1);
  const float topStep = 14.0f * kDrillWidth / 60.0f;
  struct Case {
    float deflection;
    float shareOfTop;
  };
  // These shares fit a dead zone of a quarter with the rest stretched linearly to full speed:
  // (0.625 - 0.25) / 0.75 = 0.5 and (0.8125 - 0.25) / 0.75 = 0.75. A deflection of 0.2 stays
  // inside the zone and gives nothing.
  const Case cases[] = {{0.2f, 0.0f}, {0.625f, 0.5f}, {-0.8125f, -0.75f}, {1.0f, 1.0f}};
  for (const Case& c : cases) {
    // From the far side, so the screen's edge is still well away once the speed has settled.
    drill_->GetTransform().SetPosition({c.deflection > 0.0f ? -1.9f : 1.9f, Y(), 0.0f});
    platform::Input::FeedPadAxis(platform::PadAxis::LeftX, c.deflection);
    // The same drill serves all the cases, so these frames also have to absorb the speed left from
    // the previous one, including the reversal between the second and third.
    RunFrames(14);  // past the ease-in
    const float before = X();
    RunFrames(1);
    EXPECT_NEAR(X() - before, c.shareOfTop * topStep, 2e-3f) << c.deflection;
  }
}

// Left is held for six frames before right joins it, so the drill is already moving left when the
// newer key takes over. Its speed then has to pass through zero once, without jumping back and
// forth between the keys.
TEST_F(CharacterMovementTest, WithBothSidesHeldThePressedLastSteersWithoutFlicker) {
  using platform::Input;
  using platform::Key;
  drill_ = MakeDrill();
  drill_->speed = 0.0f;
  BeginPlay(drill_, 10);
  RunFrames(1);
  Input::FeedKey(Key::Left, true);
  RunFrames(6);
  Input::FeedKey(Key::D, true);  // right, with left still held
  std::vector<float> steps;
  for (int i = 0; i < 14; ++i) {
    const float before = X();
    RunFrames(1);
    steps.push_back(X() - before);
  }
  int turns = 0;
  for (std::size_t i = 1; i < steps.size(); ++i) {
    // A step of exactly zero counts as not yet moving right, so a momentary standstill at the turn
    // is not taken for a second turn.
    if ((steps[i] > 0.0f) != (steps[i - 1] > 0.0f)) ++turns;
    EXPECT_GE(steps[i], steps[i - 1]) << "the speed only ever swings toward the right, frame " << i;
  }
  EXPECT_EQ(turns, 1) << "one turn from left to right";
  EXPECT_GT(steps.back(), 0.0f);

  Input::FeedKey(Key::D, false);  // left alone again
  // These frames let the speed swing back through zero before the direction is judged.
  RunFrames(4);
  const float before = X();
  RunFrames(1);
  EXPECT_LT(X(), before) << "the key still held steers once the other lets go";
  Input::FeedKey(Key::Left, false);
}

// Movement by keys has to carry the drag's reference along with it. Otherwise the resting finger
// would draw the drill back to 0 as soon as the key is released.
TEST_F(CharacterMovementTest, KeysAndADragMixInOneRun) {
  using platform::Input;
  drill_ = MakeDrill();
  drill_->speed = 0.0f;
  BeginPlay(drill_, 10);
  RunFrames(1);
  PointerDown(PixelAt(0.0f, -2.0f));
  RunFrames(1);
  Input::FeedKey(platform::Key::Right, true);
  RunFrames(10);
  Input::FeedKey(platform::Key::Right, false);
  // Long enough for the ease-out to finish, so the position read next is a resting one.
  RunFrames(10);
  const float moved = X();
  EXPECT_GT(moved, 0.5f);
  RunFrames(10);
  EXPECT_NEAR(X(), moved, 1e-5f) << "the finger held still does not pull the drill back to where it pressed";
  EXPECT_TRUE(drill_->IsTouch);
  PointerMove(PixelAt(-0.5f, -2.0f));  // the finger goes half a unit left
  // Halving a gap of 0.5 thirty times leaves far less than the tolerance.
  RunFrames(30);
  EXPECT_NEAR(X(), moved - 0.5f, 1e-3f) << "the drag goes on from where the keys left the drill";
  PointerUp();
  RunFrames(1);
}

TEST_F(CharacterMovementTest, AResizeScalesTheDrillAboutWhereItStandsAndBackAgain) {
  platform::GameObject* resolution = Make("ResolutionManager");
  resolution->AddComponent<ResolutionManager>();
  drill_ = MakeDrill({.at = {0.6f, -3.0f, 0.0f}});
  drill_->PatternSpawnYLength = 1.0f;
  BeginPlay(drill_, 10);
  drill_->characterStartPosY = 2.0f;
  RunFrames(1);
  drill_->speed = 2.0f;
  platform::Time::SetTimeScale(0.0);  // the drill holds still while the screen changes
  // Measured after time has stopped, since a drill still descending would move the foot between
  // this reading and the checks.
  const float standsOn = Y() - 1.5f * kDrillWidth;
  const float startY = drill_->characterStartPosY;

  // A pad: three quarters as wide as tall, 4/3 of the reference's width share.
  platform::Screen::SetSize(768, 1024);
  RunFrames(1);
  const float ratio = (768.0f / 1024.0f) / (720.0f / 1280.0f);
  EXPECT_NEAR(drill_->charWidthPixel, kDrillWidth * ratio, 1e-5f);
  EXPECT_NEAR(drill_->boxHalfWidth, 0.5f * ratio, 1e-5f);
  EXPECT_NEAR(drill_->lineHalfWidth, 0.1f * ratio, 1e-5f);
  EXPECT_NEAR(drill_->Tf_Scaler->GetTransform().LocalScale().x, ratio, 1e-5f);
  EXPECT_NEAR(drill_->speed, 2.0f * ratio, 1e-5f) << "on a pad the descent speeds up with the scale";
  EXPECT_NEAR(drill_->PatternSpawnYLength, ratio, 1e-5f);
  EXPECT_NEAR(X(), 0.6f * ratio, 1e-4f) << "sideways about the shaft's middle";
  EXPECT_NEAR(Y() - 1.5f * drill_->charWidthPixel, standsOn, 1e-4f) << "it still stands where it stood";
  // The run's start height is scaled about the foot as well, so the distance descended keeps its
  // proportion to the drill.
  EXPECT_NEAR(drill_->characterStartPosY, standsOn + (startY - standsOn) * ratio, 1e-4f);
  EXPECT_NEAR(drill_->rightEndX, 5.0f * 768.0f / 1024.0f, 1e-4f) << "the screen's edges measured again";

  // Going back to the first size must restore the first values, which shows that scaling uses the
  // change between sizes and does not pile up.
  platform::Screen::SetSize(720, 1280);
  RunFrames(1);
  EXPECT_NEAR(drill_->charWidthPixel, kDrillWidth, 1e-5f);
  EXPECT_NEAR(drill_->speed, 2.0f, 1e-5f);
  EXPECT_NEAR(X(), 0.6f, 1e-4f);
  EXPECT_NEAR(Y() - 1.5f * kDrillWidth, standsOn, 1e-4f);
  EXPECT_NEAR(drill_->rightEndX, kScreenHalfWidth, 1e-4f);
}

TEST_F(CharacterMovementTest, OneRowIsRequestedPerRowDescendedAndTwoInALongFrame) {
  drill_ = MakeDrill();
  drill_->PatternSpawnYLength = 1.0f;
  std::vector<float> requestedAtDescent;
  std::vector<int> requestedWithHP;
  // The drill starts at y = 0, so -Y() is the distance descended at the moment of the request. The
  // lambda holds the local vectors by reference, so it must not be called after the test body
  // ends.
  drill_->PatternSpawnCallback.push_back([&](int hp) {
    requestedAtDescent.push_back(-Y());
    requestedWithHP.push_back(hp);
  });
  BeginPlay(drill_, 10);

  // 2 units per second: 2.2 rows in 1.1 s. The k-th row is asked for once the descent has
  // passed k - 0.5 rows, within the frame's step of 1/30.
  RunSeconds(1.1);
  ASSERT_EQ(requestedAtDescent.size(), 2u);
  for (std::size_t k = 0; k < requestedAtDescent.size(); ++k) {
    SCOPED_TRACE(k);
    EXPECT_GE(requestedAtDescent[k], static_cast<float>(k) + 0.5f);
    // At 2 units per second one frame covers 1/30 of a unit, which is the furthest a request can
    // come after its threshold.
    EXPECT_LT(requestedAtDescent[k], static_cast<float>(k) + 0.5f + 1.0f / 30.0f + 1e-4f);
    EXPECT_EQ(requestedWithHP[k], 10);
  }

  // A long frame at 6 units per second descends two rows at once.
  drill_->speed = 6.0f;
  // A third of a second at 6 units per second adds 2 units to the roughly 2.2 already descended.
  // That passes the thresholds at 2.5 and 3.5 but not 4.5, so one frame must make two requests and
  // bring the total to four.
  GetEngine().RunFrame(1.0 / 3.0);
  EXPECT_EQ(requestedAtDescent.size(), 4u);
  EXPECT_EQ(drill_->_patternCreateCounter, 4);
}

}  // namespace
}  // namespace deepdrill
