// The drill's contacts: the cadence of hits, death and the revive, fever, invincibility,
// walls, heals and the low-HP smoke and fire.
//
// Index
//   [SECTION] Hits and cadence
//   [SECTION] Death and missions
//   [SECTION] Fever
//   [SECTION] Modes, walls, heals, low HP

#include <gtest/gtest.h>

#include <vector>

#include "PlayfieldFixture.h"
#include "catalogue/MissionCV.h"
#include "game/CV.h"
#include "platform/Time.h"

namespace deepdrill {
namespace {

using platform::Vector3;
using test::PlayfieldFixture;

// Where a block stands right under a drill at the origin (its top 0.3 below the drill's
// underside, within the drill's reach).
constexpr Vector3 kBelow{0.0f, -1.2f, 0.0f};
constexpr double kFrameSec = 1.0 / 60.0;

class CharacterContactsTest : public PlayfieldFixture {
 protected:
  void SetUp() override {
    PlayfieldFixture::SetUp();
    DrillOptions options;
    options.effects = true;
    drill_ = MakeDrill(options);
    drill_->HPChangeCallback.push_back([this](int hp) { hpReports_.push_back(hp); });
    drill_->UpdateScoreCallback.push_back([this](int total) {
      scores_.push_back(total);
      scoreTimes_.push_back(platform::Time::TimeSec());
    });
  }

  float Y() const { return drill_->GetTransform().Position().y; }
  // Enabled sprites at the root of the scene: the holes left by deaths.
  int HoleCount() const {
    int holes = 0;
    for (auto* sprite : platform::FindObjectsOfType<platform::SpriteRenderer>()) {
      if (sprite->Enabled() && sprite->GetTransform().Parent() == nullptr) ++holes;
    }
    return holes;
  }
  // Runs frames until the score has been reported `count` times (at most `limit` frames).
  void RunUntilHits(std::size_t count, int limit = 600) {
    for (int i = 0; i < limit && scores_.size() < count; ++i) RunFrames(1);
  }

  Character* drill_ = nullptr;
  std::vector<int> hpReports_;
  std::vector<int> scores_;
  std::vector<double> scoreTimes_;
};

// [SECTION] Hits and cadence

TEST_F(CharacterContactsTest, HitsComeAtAPauseThatHalvesEveryFourHitsDownToAMinimum) {
  Obstacle* block = PlaceBlock(kBelow, 30);
  BeginPlay(drill_, 40);
  RunUntilHits(14);
  ASSERT_EQ(scores_.size(), 14u);
  // Each hit follows in the first frame after the previous one's pause has passed.
  for (std::size_t i = 1; i < scoreTimes_.size(); ++i) {
    const double pauseSec = i <= 4 ? 0.2 : i <= 8 ? 0.1 : 0.05;
    const double gap = scoreTimes_[i] - scoreTimes_[i - 1];
    SCOPED_TRACE(i);
    EXPECT_GE(gap, pauseSec - 1e-6);
    EXPECT_LT(gap, pauseSec + 2.5 * kFrameSec);
  }
  // One hit point and one block point each.
  EXPECT_EQ(drill_->HP, 40 - 14);
  EXPECT_EQ(block->curHP, 30 - 14);
  EXPECT_EQ(drill_->score, 14);
  EXPECT_EQ(hpReports_.back(), 40 - 14);
}

TEST_F(CharacterContactsTest, FallingFreelyBetweenBlocksRestartsTheSlowCadence) {
  Obstacle* first = PlaceBlock(kBelow, 30);
  BeginPlay(drill_, 40);
  RunUntilHits(6);  // the pause is down to 0.1 s by now
  // Take the block away once its last hit has finished, as breaking it would.
  for (int i = 0; i < 60 && drill_->isBlockingTriggerBox; ++i) RunFrames(1);
  ASSERT_FALSE(drill_->isBlockingTriggerBox);
  first->GetGameObject().SetActive(false);
  PlaceBlock({0.0f, -2.0f, 0.0f}, 30);
  RunUntilHits(8);
  ASSERT_EQ(scores_.size(), 8u);
  const double gap = scoreTimes_[7] - scoreTimes_[6];
  EXPECT_GE(gap, 0.2 - 1e-6);
  EXPECT_LT(gap, 0.2 + 2.5 * kFrameSec);
}

TEST_F(CharacterContactsTest, ABlockLeftBehindBeforeItsHitIsAnsweredDoesNotKeepTheDrillFromTheNext) {
  // A fast drill that steered off a block it had just hit can be more than ten units below
  // it when the block's leaving-behind check comes, before the hit's pause has passed.
  Obstacle* first = PlaceBlock(kBelow, 30);
  RunSeconds(0.85);  // the first block's next check is 0.15 s away
  BeginPlay(drill_, 40);
  RunUntilHits(1);
  ASSERT_TRUE(drill_->isBlockingTriggerBox);
  drill_->GetTransform().SetPosition({0.0f, -12.0f, 0.0f});
  Obstacle* next = PlaceBlock(kBelow + Vector3{0.0f, -12.0f, 0.0f}, 30);
  RunSeconds(0.3);
  EXPECT_FALSE(first->GetGameObject().ActiveSelf()) << "the first block was never left behind";
  RunUntilHits(2, 120);
  EXPECT_EQ(next->curHP, 29) << "the drill still waits for the block it left behind";
  EXPECT_EQ(drill_->HP, 38);
}

// [SECTION] Death and missions

TEST_F(CharacterContactsTest, TheLastHitPointKillsAndTheReviveBreaksTheKillingBlock) {
  const platform::Color hole{0.2f, 0.1f, 0.05f, 1.0f};
  drill_->InitHoleColor(hole);
  Obstacle* block = PlaceBlock(kBelow, 3);
  BeginPlay(drill_, 1);
  RunFrames(1);
  EXPECT_EQ(drill_->HP, 0);
  EXPECT_EQ(block->curHP, 2);
  EXPECT_EQ(hpReports_.back(), 0);
  EXPECT_TRUE(block->GetGameObject().ActiveSelf());

  // The death waits its animation (none here) plus one second, then leaves the hole.
  RunSeconds(1.0 - 2 * kFrameSec);
  EXPECT_EQ(HoleCount(), 0);
  RunSeconds(3 * kFrameSec);
  ASSERT_EQ(HoleCount(), 1);
  EXPECT_FALSE(drill_->BoomSprite->Enabled());
  for (auto* sprite : platform::FindObjectsOfType<platform::SpriteRenderer>()) {
    if (sprite->Enabled()) {
      EXPECT_EQ(sprite->color, hole);
    }
  }
  const float deadY = Y();
  RunSeconds(1.0);
  EXPECT_EQ(Y(), deadY);

  // The controller's revive: full hit points, the killing block broken.
  manager_->IsGame = true;
  drill_->ReviveAction();
  RunFrames(2);
  EXPECT_EQ(drill_->HP, CV::CharacterBaseHP);
  EXPECT_FALSE(block->GetGameObject().ActiveSelf());
  RunSeconds(0.5);
  EXPECT_LT(Y(), deadY);
}

TEST_F(CharacterContactsTest, AHealInReachDoesNotBringBackADrillAtItsKillingHit) {
  PlaceBlock(kBelow, 3);
  HealObject* heal = PlaceHeal({0.6f, -0.3f, 0.0f}, 5);
  BeginPlay(drill_, 1);
  RunFrames(3);
  EXPECT_EQ(drill_->HP, 0);
  EXPECT_TRUE(heal->GetGameObject().ActiveSelf());
}

TEST_F(CharacterContactsTest, AMissionGoalMetDuringPlayEndsTheMissionAtOnce) {
  struct Case {
    const char* name;
    int number;
    float startY;
    int hp;
    bool blockBelow;
    bool ends;
  };
  // Mission 6 asks for 100 m, mission 4 for dying in time, mission 3 for surviving until
  // the time is up (checked by the timer, not every frame).
  const Case cases[] = {
      {"distance reached", 6, -100.5f, 1, false, true},
      {"distance short", 6, -98.5f, 1, false, false},
      {"died as asked", 4, 0.0f, 1, true, true},
      {"survival waits for the timer", 3, 0.0f, 50, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    platform::Destroy(&drill_->GetGameObject());
    drill_ = MakeDrill({.at = {0.0f, c.startY, 0.0f}});
    std::vector<int> reportedHP;
    drill_->MissionValueCallback.push_back([&](int, int, int hp) { reportedHP.push_back(hp); });
    if (c.blockBelow) PlaceBlock(kBelow + Vector3(0.0f, c.startY, 0.0f), 3);
    manager_->IsMissionMode = true;
    manager_->IsMissionEnd = false;
    manager_->SelectedMissionIndex = c.number - 1;
    drill_->SelectedMissionIndex = c.number - 1;
    drill_->IsRealTimeCheckMission = MissionCV::IsRealTimeCheckMission(c.number);
    BeginPlay(drill_, c.hp);
    RunFrames(1);
    EXPECT_EQ(manager_->IsMissionEnd, c.ends);
    EXPECT_EQ(manager_->IsGame, !c.ends);
    ASSERT_FALSE(reportedHP.empty());
    EXPECT_EQ(reportedHP.back(), drill_->HP);
  }
}

// [SECTION] Fever

TEST_F(CharacterContactsTest, FeverBreaksBlocksFreeAndReportsHealsOnlyAtItsEnd) {
  PlaceBlock(kBelow, 1, /*star=*/true);
  BeginPlay(drill_, 10);
  RunFrames(1);
  ASSERT_TRUE(drill_->isFeverMode);
  EXPECT_EQ(drill_->HP, 9);
  EXPECT_EQ(drill_->_feverSpeedRate, drill_->feverSpeedRate);
  EXPECT_EQ(hpReports_.back(), 100000);

  // A block of 5 in the way: broken at the first touch, scored whole, no hit point lost.
  const int scoreBefore = drill_->score;
  Obstacle* next = PlaceBlock({0.0f, Y() - 1.2f, 0.0f}, 5);
  RunFrames(1);
  EXPECT_FALSE(next->GetGameObject().ActiveSelf());
  EXPECT_EQ(drill_->score, scoreBefore + 5);
  EXPECT_EQ(drill_->HP, 9);
  EXPECT_FALSE(drill_->isBlockingTriggerBox);

  // A heal during fever shows on the drill but reaches the HUD only when fever ends.
  const std::size_t reportsBefore = hpReports_.size();
  PlaceHeal(drill_->GetTransform().Position() + Vector3(0.0f, -0.2f, 0.0f), 3);
  RunFrames(1);
  EXPECT_EQ(drill_->HP, 12);
  EXPECT_EQ(drill_->Text_HP->GetText(), "12");
  EXPECT_EQ(hpReports_.size(), reportsBefore);

  RunSeconds(CV::CharacterFeverTime);
  EXPECT_FALSE(drill_->isFeverMode);
  EXPECT_EQ(drill_->_feverSpeedRate, 1.0f);
  ASSERT_EQ(hpReports_.size(), reportsBefore + 1);
  EXPECT_EQ(hpReports_.back(), 12);
}

TEST_F(CharacterContactsTest, AnotherStarBlockRestartsTheFeverWhichThenEndsOnce) {
  drill_->OnFever();
  RunSeconds(4.0);
  drill_->OnFever();
  RunSeconds(4.5);
  EXPECT_TRUE(drill_->isFeverMode);
  RunSeconds(1.0);
  EXPECT_FALSE(drill_->isFeverMode);
  RunSeconds(6.0);
  // Two starts, one end (reporting the hit points, 0 before a run).
  EXPECT_EQ(hpReports_, (std::vector<int>{100000, 100000, 0}));
}

// [SECTION] Modes, walls, heals, low HP

TEST_F(CharacterContactsTest, AHitCostsAPointUnlessInvincibleWhichBreaksTheBlockForItsNumber) {
  struct Case {
    const char* name;
    GameMode mode;
    int hpAfter;
    int score;
    bool blockStands;
    const char* label;
  };
  const Case cases[] = {
      {"normal", GameMode::Normal, 4, 1, true, "4"},
      {"invincible", GameMode::Invincible, 5, 7, false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Obstacle* block = PlaceBlock(kBelow + Vector3(0.0f, Y(), 0.0f), 7);
    hpReports_.clear();
    BeginPlay(drill_, 5, c.mode);
    drill_->score = 0;
    RunFrames(1);
    EXPECT_EQ(drill_->HP, c.hpAfter);
    EXPECT_EQ(drill_->score, c.score);
    EXPECT_EQ(block->GetGameObject().ActiveSelf(), c.blockStands);
    EXPECT_EQ(drill_->Text_HP->GetText(), c.label);
    EXPECT_EQ(drill_->Tf_HPIcon->ActiveSelf(), c.blockStands);
    EXPECT_EQ(hpReports_.size(), c.blockStands ? 1u : 0u);
    // The icon sits just left of the number and slightly in front of it.
    if (c.blockStands) {
      const Vector3 icon = drill_->Tf_HPIcon->GetTransform().LocalPosition();
      const Vector3 label = drill_->Text_HP->GetTransform().LocalPosition();
      EXPECT_LT(icon.x, label.x - 0.12f + 1e-5f);
      EXPECT_NEAR(icon.z, label.z - 0.01f, 1e-6f);
    }
    // Clear the way once the hit has finished, as breaking the block would.
    for (int i = 0; i < 60 && drill_->isBlockingTriggerBox; ++i) RunFrames(1);
    block->GetGameObject().SetActive(false);
    RunSeconds(0.3);
  }
}

TEST_F(CharacterContactsTest, AWallBelowStopsTheDrillWithoutAHit) {
  PlaceWall(kBelow);
  BeginPlay(drill_, 5);
  RunSeconds(0.5);
  EXPECT_EQ(Y(), 0.0f);
  EXPECT_EQ(drill_->curSpeed, 0.0f);
  EXPECT_EQ(drill_->HP, 5);
  EXPECT_TRUE(scores_.empty());
  EXPECT_TRUE(hpReports_.empty());
  for (const auto& effect : drill_->effects) EXPECT_FALSE(effect->ActiveSelf());
}

TEST_F(CharacterContactsTest, AHealIsCollectedOnceAndRaisesHitPointsWithoutLimit) {
  HealObject* heal = PlaceHeal({0.3f, -0.2f, 0.0f}, 4);
  drill_->speed = 0.0f;
  BeginPlay(drill_, 30);
  RunFrames(5);
  EXPECT_EQ(drill_->HP, 34);
  EXPECT_EQ(hpReports_, (std::vector<int>{34}));
  EXPECT_FALSE(heal->GetGameObject().ActiveSelf());
}

TEST_F(CharacterContactsTest, AtAnySpeedTheDrillStopsOnTheBlockInItsWayAndCollectsTheHealsItPassed) {
  struct Case {
    const char* name;
    float speed;
    double frameSec;
  };
  // One frame's fall against the drill's width of 0.8: far less, and several times more.
  const Case cases[] = {
      {"the first stage", 2.0f, kFrameSec},
      {"a tenth stage in a frame of a third of a second", 6.413f, 1.0 / 3.0},
      {"the eighty-eighth stage's fever", 86.4f, kFrameSec},
      {"the five-hundredth stage's fever", 474.0f, kFrameSec},
  };
  constexpr float kBlockY = -8.0f;
  // The drill stops once the block's top is within its width below it, and never past it.
  constexpr float kHighestRestY = kBlockY + 0.5f + kDrillWidth * 0.5f + kDrillWidth;
  constexpr float kLowestRestY = kBlockY + 0.5f + kDrillWidth * 0.5f;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    drill_->GetTransform().SetPosition({0.0f, 0.0f, 0.0f});
    drill_->speed = c.speed;
    Obstacle* block = PlaceBlock({0.0f, kBlockY, 0.0f}, 50);
    // Half way down, out of reach of the drill where it starts and where it stops.
    HealObject* heal = PlaceHeal({0.3f, -3.0f, 0.0f}, 4);
    BeginPlay(drill_, 30);
    drill_->score = 0;
    for (int i = 0; i < 600 && drill_->score == 0; ++i) GetEngine().RunFrame(c.frameSec);
    EXPECT_EQ(drill_->score, 1) << "the block was never hit";
    EXPECT_LE(Y(), kHighestRestY + 1e-4f);
    EXPECT_GE(Y(), kLowestRestY);
    const float restY = Y();
    EXPECT_EQ(block->curHP, 49);
    EXPECT_EQ(drill_->HP, 30 + 4 - 1);
    EXPECT_FALSE(heal->GetGameObject().ActiveSelf());
    // Still held on the block afterwards, not sunk into it.
    for (int i = 0; i < 3; ++i) GetEngine().RunFrame(c.frameSec);
    EXPECT_NEAR(Y(), restY, 1e-4f);
    EXPECT_EQ(drill_->curSpeed, 0.0f);

    for (int i = 0; i < 60 && drill_->isBlockingTriggerBox; ++i) RunFrames(1);
    platform::Destroy(&block->GetGameObject());
    RunFrames(1);
    drill_->HP = 0;
  }
}

TEST_F(CharacterContactsTest, AFastDrillWhoseRunIsOverNeitherMovesNorHitsABlockBeyondItsWidth) {
  // A mission's end message: the run is over, the drill alive, a block two widths down that
  // one frame's fall at this speed would reach.
  drill_->speed = 300.0f;
  Obstacle* block = PlaceBlock({0.0f, -2.5f, 0.0f}, 50);
  BeginPlay(drill_, 30);
  manager_->IsGame = false;
  drill_->score = 0;
  RunFrames(30);
  EXPECT_FLOAT_EQ(Y(), 0.0f);
  EXPECT_EQ(block->curHP, 50);
  EXPECT_EQ(drill_->HP, 30);
  EXPECT_EQ(drill_->score, 0);
}

TEST_F(CharacterContactsTest, SmokeFromTenHitPointsAndFireBelowFive) {
  struct Case {
    int hp;
    bool forceOff;
    bool smoke;
    bool fire;
  };
  const Case cases[] = {
      {11, false, false, false}, {10, false, true, false}, {5, false, true, false},
      {4, false, true, true},    {1, false, true, true},   {4, true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "HP " << c.hp << (c.forceOff ? " forced off" : ""));
    drill_->HP = c.hp;
    drill_->ShowFireEffect(c.forceOff);
    for (const auto& smoke : drill_->SmokeParticles) EXPECT_EQ(smoke->IsPlaying(), c.smoke);
    for (const auto& fire : drill_->FireParticles) EXPECT_EQ(fire->IsPlaying(), c.fire);
  }
}

}  // namespace
}  // namespace deepdrill
