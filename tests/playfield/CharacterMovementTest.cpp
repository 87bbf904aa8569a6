// The drill's scaling to the screen, its reports to the HUD and the level, and its frame
// update: standing still before a run, descent speed, steering by a relative drag, the
// clamp at blocks, walls and screen edges, and the row requests.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PlayfieldFixture.h"
#include "level/PatternSpawner.h"
#include "platform/Image.h"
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

class CharacterMovementTest : public PlayfieldFixture {
 protected:
  float X() const { return drill_->GetTransform().Position().x; }
  float Y() const { return drill_->GetTransform().Position().y; }

  Character* drill_ = nullptr;
};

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

  drill_ = MakeDrill({.at = {0.0f, -3.2f, 0.0f}});
  drill_->PatternSpawnYLength = 0.25f;
  PlaceBlock({0.0f, -5.5f, 0.0f}, 5);
  BeginPlay(drill_, 11);
  RunFrames(1);  // Start wires the reports
  const int rowBefore = spawner->patternCounter;
  RunSeconds(0.4);  // down onto the block and one hit

  ASSERT_EQ(drill_->HP, 10);
  EXPECT_TRUE(gameUI->Go_HPAlert->ActiveSelf()) << "10 hit points warn";
  EXPECT_EQ(gameUI->Text_CurScore->text, "1");
  EXPECT_NEAR(gameUI->Progress->mask->fillAmount, -Y() / 10.0f, 1e-5f);
  EXPECT_EQ(gameUI->missionText->missionText->text, "3m");
  // Two rows descended; this generator closes its stage after two rows, so it counts both.
  EXPECT_EQ(spawner->patternCounter, rowBefore + 2);
}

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
    const float startY = Y();
    RunFrames(30);
    EXPECT_NEAR(drill_->curSpeed, c.unitsPerSec, 1e-5f);
    EXPECT_NEAR(startY - Y(), c.unitsPerSec * 0.5f, 1e-4f);
    platform::Destroy(&drill_->GetGameObject());
    RunFrames(1);
  }
}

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
  const float released = X();
  PointerDown(PixelAt(-2.0f, -3.0f));
  RunFrames(2);
  EXPECT_NEAR(X(), released, 1e-5f);
}

TEST_F(CharacterMovementTest, ClampPinsTheDrillAtTheNearestObstacleOrScreenEdge) {
  enum class Side { None, BlockLeft, WallRight };
  struct Case {
    const char* name;
    Side obstacle;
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
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    drill_ = MakeDrill();
    drill_->speed = 0.0f;
    platform::GameObject* obstacle = nullptr;
    if (c.obstacle == Side::BlockLeft) obstacle = &PlaceBlock({-1.5f, 0.0f, 0.0f}, 9)->GetGameObject();
    if (c.obstacle == Side::WallRight) obstacle = PlaceWall({1.2f, 0.0f, 0.0f});
    BeginPlay(drill_, 10);
    RunFrames(1);
    PointerDown(PixelAt(0.0f, 0.0f));
    RunFrames(1);
    PointerMove(PixelAt(c.dragUnits, 0.0f));
    RunFrames(20);
    EXPECT_NEAR(X(), c.limitX, 1e-4f);
    EXPECT_EQ(drill_->charDirX, 0.0f);
    PointerUp();
    RunFrames(1);
    platform::Destroy(&drill_->GetGameObject());
    platform::Destroy(drill_->leftEnd.Get());
    platform::Destroy(drill_->rightEnd.Get());
    platform::Destroy(obstacle);
    RunFrames(1);
  }
}

TEST_F(CharacterMovementTest, OneRowIsRequestedPerRowDescendedAndTwoInALongFrame) {
  drill_ = MakeDrill();
  drill_->PatternSpawnYLength = 1.0f;
  std::vector<float> requestedAtDescent;
  std::vector<int> requestedWithHP;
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
    EXPECT_LT(requestedAtDescent[k], static_cast<float>(k) + 0.5f + 1.0f / 30.0f + 1e-4f);
    EXPECT_EQ(requestedWithHP[k], 10);
  }

  // A long frame at 6 units per second descends two rows at once.
  drill_->speed = 6.0f;
  GetEngine().RunFrame(1.0 / 3.0);
  EXPECT_EQ(requestedAtDescent.size(), 4u);
  EXPECT_EQ(drill_->_patternCreateCounter, 4);
}

}  // namespace
}  // namespace deepdrill
