// The drill's scripted side: the run start that waits for the dig-in event, the timed
// animation waits, the finish sequence from the goal line to the celebration, and the
// forwarders that let animations call the drill.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "PlayfieldFixture.h"
#include "platform/Engine.h"
#include "platform/SkeletonAnimation.h"
#include "platform/SkeletonData.h"
#include "platform/Time.h"
#include "playfield/AnimationEventSenderer.h"

namespace deepdrill {
namespace {

using platform::Vector3;
using test::PlayfieldFixture;

constexpr double kFrameSec = 1.0 / 60.0;

class CharacterSequencesTest : public PlayfieldFixture {
 protected:
  Character* MakeAnimatedDrill(Vector3 at = {}) {
    DrillOptions options;
    options.at = at;
    options.animator = true;
    options.effects = true;
    return MakeDrill(options);
  }
  static platform::Template NamedEffect(std::string name) {
    return [name](platform::GameObject& root) { root.SetName(name); };
  }
  // Runs frames until the drill has not moved for a few frames (a frame without a physics
  // step leaves it still during the finish descent); returns when it last moved.
  double RunUntilLanded(const Character& drill) {
    float lastY = drill.GetTransform().Position().y;
    double lastMoveAt = platform::Time::TimeSec();
    for (int still = 0, i = 0; still < 3 && i < 300; ++i) {
      RunFrames(1);
      const float y = drill.GetTransform().Position().y;
      if (y != lastY) {
        lastMoveAt = platform::Time::TimeSec();
        still = 0;
      } else {
        ++still;
      }
      lastY = y;
    }
    return lastMoveAt;
  }
};

TEST_F(CharacterSequencesTest, RunStartWaitsForTheDigInThenSetsHitPointsScoreAndSpeed) {
  struct Case {
    const char* name;
    bool mission;
    GameMode mode;
    int startHP;
    int winCount;
    float speedRate;
    int hp;
    float speed;
    int score;
  };
  constexpr int kCarried = 37;
  const Case cases[] = {
      {"fresh ladder", false, GameMode::Normal, 0, 1, 1.0f, 20, 2.236f, kCarried},
      {"carried hit points", false, GameMode::Normal, 7, 5, 1.0f, 7, 4.060f, kCarried},
      {"ten wins", false, GameMode::Normal, 3, 10, 1.0f, 3, 6.413f, kCarried},
      {"speed follows hit points", false, GameMode::LifeEqualSpeed, 0, 5, 1.0f, 20, 2.0f, kCarried},
      {"mission", true, GameMode::Normal, 1, 5, 1.5f, 1, 3.0f, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    manager_->IsMissionMode = c.mission;
    manager_->gameMode = c.mode;
    // Away from the origin, so the run's start depth must be taken from the drill.
    Character* drill = MakeAnimatedDrill({0.0f, -2.5f, 0.0f});
    std::vector<int> shownScores;
    drill->UpdateScoreCallback.push_back([&](int total) { shownScores.push_back(total); });
    RunFrames(1);
    manager_->data.SavedScore = kCarried;  // after the controller's start has loaded the record
    EXPECT_TRUE(drill->IsInvoking("RandomIdleAnimation"));

    int completions = 0;
    float completedAtY = 1.0f;
    float completedAtSpeed = 0.0f;
    auto completion = [&] {
      ++completions;
      completedAtY = drill->GetTransform().Position().y;
      completedAtSpeed = drill->curSpeed;
    };
    drill->GameStartListener(c.mission ? 4 : -1, c.startHP, c.winCount, completion, c.speedRate, false);
    EXPECT_FALSE(drill->IsInvoking("RandomIdleAnimation"));
    // The HUD shows the starting score before play begins.
    EXPECT_EQ(shownScores, (std::vector<int>{c.score}));
    RunSeconds(0.3);
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(drill->HP, 0);
    EXPECT_TRUE(drill->WaitToStartAnim);

    // The dig-in raises "dig_start" half a second in.
    RunSeconds(0.4);
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(drill->WaitToStartAnim);
    EXPECT_EQ(drill->HP, c.hp);
    EXPECT_EQ(drill->score, c.score);
    EXPECT_NEAR(drill->speed, c.speed, 1e-3f);
    EXPECT_EQ(completedAtSpeed, drill->speed);
    EXPECT_EQ(drill->_feverSpeedRate, 1.0f);
    EXPECT_EQ(drill->characterStartPosY, completedAtY);
    RunSeconds(1.0);
    EXPECT_EQ(completions, 1);

    platform::Destroy(&drill->GetGameObject());
    RunFrames(1);
  }
}

TEST_F(CharacterSequencesTest, AnAnimationWaitAddsASecondPerClipOfTheStateBeingLeft) {
  struct Case {
    const char* name;
    bool animator;
    float addedSec;
    double waitSec;
  };
  const Case cases[] = {
      {"one clip, death's extra second", true, 1.0f, 2.0},
      {"one clip, revive", true, 0.0f, 1.0},
      {"no animator", false, 1.0f, 1.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DrillOptions options;
    options.animator = c.animator;
    Character* drill = MakeDrill(options);
    RunFrames(2);  // the animator is in its first state
    bool called = false;
    drill->PlayAnimationAndWait("die", c.addedSec, [&] { called = true; });
    RunSeconds(c.waitSec - kFrameSec);
    EXPECT_FALSE(called);
    RunSeconds(2 * kFrameSec);
    EXPECT_TRUE(called);
    platform::Destroy(&drill->GetGameObject());
    RunFrames(1);
  }
}

TEST_F(CharacterSequencesTest, TheGoalEndsPlayAndTheFinishLandsThenCelebrates) {
  Character* drill = MakeAnimatedDrill();
  platform::GameObject* dust = Make("DigParticle", &drill->GetGameObject());
  drill->DigParticle = dust->AddComponent<platform::ParticleSystem>();
  drill->Go_CoinEffectPrefab = NamedEffect("CoinEffect");
  drill->Tf_CharacterRotater->GetTransform().SetRotation(platform::Quaternion::Euler(0.0f, 0.0f, 20.0f));
  constexpr float kGoalY = -1.5f;
  constexpr float kLandingDepth = 1.0f;
  PlaceGoal(kGoalY, kLandingDepth, /*withFloor=*/true);
  BeginPlay(drill, 9);
  drill->score = 12;
  const int stage = manager_->data.Stage;

  for (int i = 0; i < 60 && !drill->IsGoalLineArrive; ++i) RunFrames(1);
  ASSERT_TRUE(drill->IsGoalLineArrive);
  // The controller booked the clear with what the drill had.
  EXPECT_FALSE(manager_->IsGame);
  EXPECT_EQ(manager_->data.Stage, stage + 1);
  EXPECT_EQ(manager_->data.SavedHP, 9);
  EXPECT_EQ(manager_->data.SavedScore, 12);
  RunFrames(2);
  EXPECT_EQ(dust->GetTransform().Parent(), nullptr);  // the dust stays behind
  EXPECT_EQ(drill->Tf_CharacterRotater->GetTransform().Rotation(), platform::Quaternion::Identity());

  // Down in physics steps until the landing line is within reach, then standing.
  const double landedAt = RunUntilLanded(*drill);
  const float landedY = drill->GetTransform().Position().y;
  EXPECT_LE(landedY, kGoalY - kLandingDepth + 0.1f + 0.4f + kDrillWidth);
  EXPECT_GT(landedY, kGoalY - kLandingDepth + 0.1f + 0.4f + kDrillWidth - 0.1f);

  // Head landing 1 s, arrival 0.5 s, then the rest of the arrival's one clip.
  double celebratedAt = -1.0;
  for (int i = 0; i < 240 && celebratedAt < 0.0; ++i) {
    RunFrames(1);
    if (platform::Find("CoinEffect") != nullptr) celebratedAt = platform::Time::TimeSec();
  }
  ASSERT_GE(celebratedAt, 0.0);
  EXPECT_GE(celebratedAt - landedAt, 2.0 - 1e-6);
  EXPECT_LT(celebratedAt - landedAt, 2.0 + 6 * kFrameSec);
  // The foot stands on the floor; the coins rise from just above the drill.
  EXPECT_NEAR(drill->Tf_Foot->GetTransform().Position().y, kGoalY - kLandingDepth - 0.5f, 1e-5f);
  const Vector3 coin = platform::Find("CoinEffect")->GetTransform().Position();
  EXPECT_NEAR(coin.y, drill->GetTransform().Position().y + 0.289f, 1e-5f);
}

TEST_F(CharacterSequencesTest, TheFastestStagesWithFeverReachTheGoalAndLandOnIt) {
  struct Case {
    const char* name;
    int winCount;
  };
  // One frame's fall with fever against the drill's width of 0.8: 0.07, 0.58, 1.44 and 7.9.
  const Case cases[] = {{"the first stage", 0}, {"thirty-three wins", 33}, {"eighty-eight wins", 88},
                        {"five hundred wins", 500}};
  constexpr float kGoalY = -12.0f;
  constexpr float kLandingDepth = 1.0f;
  // The finish ends once the landing line's top is within the drill's width below it.
  constexpr float kLowestRestY = kGoalY - kLandingDepth + 0.1f + kDrillWidth * 0.5f;
  constexpr float kHighestRestY = kLowestRestY + kDrillWidth;
  PlaceGoal(kGoalY, kLandingDepth, /*withFloor=*/true);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Character* drill = MakeAnimatedDrill();
    drill->Go_CoinEffectPrefab = NamedEffect("CoinEffect");
    RunFrames(1);
    drill->GameStartListener(-1, 20, c.winCount, [this] { manager_->IsGame = true; }, 1.0f, false);
    for (int i = 0; i < 120 && !manager_->IsGame; ++i) RunFrames(1);
    ASSERT_TRUE(manager_->IsGame);
    drill->OnFever();

    for (int i = 0; i < 600 && !drill->IsGoalLineArrive; ++i) RunFrames(1);
    ASSERT_TRUE(drill->IsGoalLineArrive) << "passed the goal line at y " << drill->GetTransform().Position().y;
    float lowestY = drill->GetTransform().Position().y;
    for (int i = 0; i < 240 && platform::Find("CoinEffect") == nullptr; ++i) {
      RunFrames(1);
      lowestY = std::min(lowestY, drill->GetTransform().Position().y);
    }
    EXPECT_NE(platform::Find("CoinEffect"), nullptr) << "no celebration";
    EXPECT_GE(lowestY, kLowestRestY) << "fell past the landing line";
    EXPECT_LE(lowestY, kHighestRestY + 1e-4f) << "stopped short of the landing line";
    EXPECT_NEAR(drill->Tf_Foot->GetTransform().Position().y, kGoalY - kLandingDepth - 0.5f, 1e-5f);

    platform::Destroy(platform::Find("CoinEffect"));
    platform::Destroy(&drill->GetGameObject());
    manager_->IsGame = false;
    RunFrames(1);
  }
}

TEST_F(CharacterSequencesTest, WithoutAGoalFloorTheLandingLiftsTheDrill) {
  Character* drill = MakeDrill();
  PlaceGoal(-1.5f, 1.0f, /*withFloor=*/false);
  BeginPlay(drill, 9);
  for (int i = 0; i < 60 && !drill->IsGoalLineArrive; ++i) RunFrames(1);
  ASSERT_TRUE(drill->IsGoalLineArrive);
  RunUntilLanded(*drill);
  const float landedY = drill->GetTransform().Position().y;
  RunSeconds(1.6);  // head landing and arrival
  EXPECT_NEAR(drill->GetTransform().Position().y, landedY + 0.22f, 1e-5f);
}

TEST_F(CharacterSequencesTest, AnimationEventsReachTheDrillByName) {
  struct Case {
    const char* name;
    int savedHP;
    const char* shown;
  };
  const Case cases[] = {
      {"carried hit points", 12, "12"},
      {"a fresh game", 0, "20"},
  };
  Character* drill = MakeAnimatedDrill();
  RunFrames(1);
  auto* sender = Make("Animated")->AddComponent<AnimationEventSenderer>();
  sender->script = drill;
  sender->method = "SetDefaultHPText";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    manager_->data.SavedHP = c.savedHP;
    drill->Text_HP->SetText("");
    EXPECT_TRUE(sender->CallOperation("SendEventComplete"));
    EXPECT_EQ(drill->Text_HP->GetText(), c.shown);
    EXPECT_TRUE(drill->Tf_HPIcon->ActiveSelf());
  }
  // An operation nobody offers is left alone.
  sender->method = "NoSuchOperation";
  sender->SendEventComplete();

  // The death animation's "die_hole" shows the hole sprite.
  drill->InitHoleColor(platform::Color::Black());
  ASSERT_FALSE(drill->BoomSprite->Enabled());
  platform::SendAnimationEvent(drill->MyAnimator->GetGameObject(), "die_hole");
  EXPECT_TRUE(drill->BoomSprite->Enabled());
}

TEST_F(CharacterSequencesTest, TheSkinIsTheEquippedOneInItsSetupPose) {
  auto rig = std::make_shared<platform::SkeletonData>();
  rig->AddBone({.name = "root"});
  for (const char* name : {"0", "3"}) rig->AddSkin({.name = name});
  Character* drill = MakeDrill();
  drill->DrillSkeleton = drill->Tf_CharacterRotater->AddComponent<platform::SkeletonAnimation>(rig);
  manager_->data.skinList = {{0, TORVEXSkinState::NotEquip}, {3, TORVEXSkinState::Equip}};
  platform::Skeleton& skeleton = drill->DrillSkeleton->GetSkeleton();
  skeleton.FindBone("root")->rotationDeg = 30.0f;
  drill->SetSkin();
  EXPECT_EQ(skeleton.SkinName(), "3");
  EXPECT_EQ(skeleton.FindBone("root")->rotationDeg, 0.0f);
}

TEST_F(CharacterSequencesTest, TheBonusCoinEffectRisesAboveTheDrill) {
  Character* drill = MakeDrill({.at = {0.5f, -3.0f, 0.0f}});
  drill->Go_AddedCoinEffectPrefab = NamedEffect("AddedCoin");
  drill->ShowAdvertiseToCoinEffect();
  platform::GameObject* coin = platform::Find("AddedCoin");
  ASSERT_NE(coin, nullptr);
  EXPECT_EQ(coin->GetTransform().Position(), Vector3(0.5f, -3.0f + 0.289f, 0.0f));
}

}  // namespace
}  // namespace deepdrill
