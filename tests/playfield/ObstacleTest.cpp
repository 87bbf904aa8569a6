// Blocks: number and colour, the wall choice, hits and their delayed answer, the crazy
// cycle, star blocks, and leaving the pool objects behind.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "PlayfieldFixture.h"
#include "audio/SoundManager.h"
#include "platform/GameObject.h"
#include "platform/Random.h"
#include "platform/SpriteRenderer.h"
#include "platform/TextMesh.h"
#include "playfield/HealObject.h"
#include "playfield/LineObject.h"
#include "playfield/Obstacle.h"

namespace deepdrill {
namespace {

using platform::Color;
using platform::GameObject;
using platform::Ref;
using platform::Vector3;

// Passed to Initialize as the top number. It is where the crazy cycle wraps (50 is followed by 1),
// but it does not cap a normal block: 73 is still shown as 73.
constexpr int kMaxHP = 50;

// The drill is made before each test because Initialize takes it, and the leaving-behind check
// measures a block's height against it. Tests move drill_ rather than the block to trigger that
// check.
class ObstacleTest : public test::EngineFixture {
 protected:
  void SetUp() override { drill_ = Make("Character"); }

  // A block as the template makes it: body sprite, number label, hidden star marker.
  Obstacle* MakeBlock(Vector3 at = {}) {
    // The block has no number yet when this returns. Its renderer, label and star marker are
    // assigned here because Place, which runs Initialize, writes to them.
    GameObject* root = Make("Block");
    root->GetTransform().SetPosition(at);
    auto* block = root->AddComponent<Obstacle>();
    block->myRenderer = root->AddComponent<platform::SpriteRenderer>();
    block->Text_HP = Make("Text_HP", root)->AddComponent<platform::TextMesh>();
    block->Go_Star = Make("Go_Star", root);
    block->Go_Star->SetActive(false);
    return block;
  }

  // Initialises block and returns the wall choices it reported.
  std::vector<LineSpawnType> Place(Obstacle* block, int hp, GameMode mode = GameMode::Normal, bool star = false,
                                   const std::vector<Color>& ramp = {}) {
    std::vector<LineSpawnType> reported;
    // The lambda holds a reference to the local vector, so this helper relies on Initialize
    // reporting before it returns. A report made later would write to a vector that no longer
    // exists.
    block->Initialize(mode, hp, kMaxHP, star, ramp, kFont, drill_, [&reported](LineSpawnType type) {
      reported.push_back(type);
    });
    return reported;
  }

  static std::string Shown(const Obstacle* block) { return block->Text_HP->GetText(); }

  static constexpr Color kFont{0.1f, 0.2f, 0.3f, 1.0f};
  GameObject* drill_ = nullptr;
};

// The channels are compared with a tolerance because the expected colours come from float mixing,
// and the last digits depend on the order of operations.
void ExpectColor(Color actual, Color expected, const std::string& what) {
  EXPECT_NEAR(actual.r, expected.r, 1e-5f) << what;
  EXPECT_NEAR(actual.g, expected.g, 1e-5f) << what;
  EXPECT_NEAR(actual.b, expected.b, 1e-5f) << what;
  EXPECT_NEAR(actual.a, expected.a, 1e-5f) << what;
}

TEST_F(ObstacleTest, EveryTenPointsIsOneStepOfTheColourRamp) {
  const std::vector<Color> c = {
      {0.0f, 0.0f, 0.0f, 1.0f}, {0.2f, 0.0f, 0.0f, 1.0f}, {0.4f, 1.0f, 0.0f, 1.0f},
      {0.6f, 0.0f, 1.0f, 1.0f}, {0.8f, 0.0f, 0.0f, 0.5f}, {1.0f, 1.0f, 1.0f, 1.0f},
  };
  // Straight-line mix of two neighbouring ramp colours. For hp 15 the step is 1 and t is 0.5, so
  // c[1] and c[2] give red 0.3 and green 0.5.
  auto mix = [](Color a, Color b, float t) { return a + (b - a) * t; };
  struct Case {
    int hp;
    Color expected;
  };
  // The tens pick the lower colour and the remaining tenths say how far to go towards the next. 49
  // is nine tenths of the way from c[4] to c[5], so alpha is 0.95 as well as red 0.98. From 50 on
  // there is no next colour, so 73 keeps c[5].
  const Case cases[] = {
      {1, mix(c[0], c[1], 0.1f)}, {9, mix(c[0], c[1], 0.9f)}, {10, c[1]},  {15, mix(c[1], c[2], 0.5f)},
      {49, mix(c[4], c[5], 0.9f)}, {50, c[5]},                 {73, c[5]},
  };
  Obstacle* block = MakeBlock();
  for (const Case& test : cases) {
    Place(block, test.hp, GameMode::Normal, false, c);
    EXPECT_EQ(Shown(block), std::to_string(test.hp));
    ExpectColor(block->myRenderer->color, test.expected, "hp " + std::to_string(test.hp));
  }
  // A hit that leaves the block standing recolours it for its new number.
  Place(block, 20, GameMode::Normal, false, c);
  // The empty answer is a valid argument: the hit still lowers the number and recolours the block.
  block->Attacked(5, 0.1f, {});
  ExpectColor(block->myRenderer->color, mix(c[1], c[2], 0.5f), "hit from 20 to 15");

  // Without a ramp the tint stays as it was.
  const Color authored{0.5f, 0.6f, 0.7f, 1.0f};
  block->myRenderer->color = authored;
  Place(block, 12);
  EXPECT_EQ(block->myRenderer->color, authored);
  EXPECT_EQ(block->Text_HP->GetColor(), kFont);
}

TEST_F(ObstacleTest, AnEmptySlotReportsNoWallsAndStaysHidden) {
  Obstacle* block = MakeBlock();
  // An empty slot still reports exactly once, with None, so whoever places a row hears back about
  // it too.
  EXPECT_EQ(Place(block, 0), std::vector<LineSpawnType>{LineSpawnType::None});
  EXPECT_FALSE(block->GetGameObject().ActiveSelf());
}

TEST_F(ObstacleTest, ChoosesWallsOnceBeforeShowingItsNumber) {
  Obstacle* block = MakeBlock();
  int none = 0;
  int one = 0;
  int two = 0;
  constexpr int kBlocks = 2000;
  for (int i = 0; i < kBlocks; ++i) {
    block->GetGameObject().SetActive(true);
    std::string shownAtCallback;
    int calls = 0;
    // The number cycles through 7, 8 and 9 so that neighbouring blocks differ. During the callback
    // the label must still show the previous text. With a constant number the old and new labels
    // would match and the order could not be checked.
    block->Initialize(GameMode::Normal, 7 + i % 3, kMaxHP, false, {}, kFont, drill_, [&](LineSpawnType type) {
      ++calls;
      shownAtCallback = Shown(block);
      (type == LineSpawnType::None ? none : type == LineSpawnType::One ? one : two) += 1;
    });
    ASSERT_EQ(calls, 1);
    ASSERT_NE(shownAtCallback, Shown(block)) << "block " << i;
  }
  // Seven blocks in ten stand alone; the rest take one or two walls evenly.
  EXPECT_NEAR(none / static_cast<double>(kBlocks), 0.7, 0.04);
  // About 600 of the 2000 blocks have walls, so this share scatters more than the one above and
  // gets the wider tolerance. One standard deviation is roughly 0.02 here and 0.01 there.
  EXPECT_NEAR(one / static_cast<double>(one + two), 0.5, 0.06);
}

TEST_F(ObstacleTest, ABlockOfOneBreaksAndAnswersInTheSameCall) {
  Obstacle* block = MakeBlock();
  Place(block, 1);
  int answers = 0;
  block->Attacked(1, 0.5f, [&answers] { ++answers; });
  // No time has been run since the hit, so the breaking hit ignored its 0.5 s delay.
  EXPECT_EQ(answers, 1);
  EXPECT_FALSE(block->GetGameObject().ActiveSelf());
}

TEST_F(ObstacleTest, ABlockOfThreeTakesThreeHitsEachAnsweredAfterTheDelay) {
  Obstacle* block = MakeBlock();
  Place(block, 3);
  int answers = 0;
  for (int hit = 1; hit <= 2; ++hit) {
    block->Attacked(1, 0.2f, [&answers] { ++answers; });
    EXPECT_EQ(Shown(block), std::to_string(3 - hit));
    EXPECT_TRUE(block->IsAttacked);
    // The two waits bracket the 0.2 s delay: no new answer at 0.18 s, one at 0.22 s.
    RunSeconds(0.18);
    EXPECT_EQ(answers, hit - 1) << "hit " << hit << " answered before its delay";
    RunSeconds(0.04);
    EXPECT_EQ(answers, hit) << "hit " << hit;
  }
  block->Attacked(1, 0.2f, [&answers] { ++answers; });
  EXPECT_EQ(answers, 3);
  EXPECT_FALSE(block->GetGameObject().ActiveSelf());
}

TEST_F(ObstacleTest, ANewHitReplacesTheAnswerStillWaiting) {
  Obstacle* block = MakeBlock();
  Place(block, 10);
  std::vector<int> answered;
  block->Attacked(1, 0.2f, [&answered] { answered.push_back(1); });
  RunSeconds(0.1);
  // The first answer was due at 0.2 s and this one is due at 0.3 s. The replaced answer is
  // dropped, not called early, so only 2 arrives.
  block->Attacked(1, 0.2f, [&answered] { answered.push_back(2); });
  RunSeconds(0.5);
  EXPECT_EQ(answered, std::vector<int>{2});
}

TEST_F(ObstacleTest, AHitOnABlockAlreadyGoneStillAnswersButChangesNothing) {
  Obstacle* block = MakeBlock();
  Place(block, 2, GameMode::Normal, true);
  block->GetGameObject().SetActive(false);
  int answers = 0;
  // Damage 5 would break a standing block of 2, so the unchanged curHP shows that the hit was
  // ignored. The answer comes at once, leaving the caller nothing to wait for.
  block->Attacked(5, 0.2f, [&answers] { ++answers; });
  EXPECT_EQ(answers, 1);
  EXPECT_EQ(block->curHP, 2);
  EXPECT_FALSE(block->IsAttacked);
}

TEST_F(ObstacleTest, ABlockThatLeavesPlayBeforeItsDelayAnswersThenAndOnlyOnce) {
  struct Case {
    const char* name;
    std::function<void(Obstacle*)> leave;
  };
  const Case cases[] = {
      {"left behind by a drill more than ten units below",
       [this](Obstacle*) {
         // The block stands at y 0, so it is now 10.2 above the drill. The one second run here is
         // far short of the 5 s delay, so an answer must come from the block leaving.
         drill_->GetTransform().SetPosition({0.0f, -10.2f, 0.0f});
         RunSeconds(1.0);
       }},
      {"switched off", [](Obstacle* block) { block->GetGameObject().SetActive(false); }},
      {"placed anew for another row", [this](Obstacle* block) { Place(block, 7); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The first case leaves the drill at -10.2, where the next block would count as left behind
    // from the start.
    drill_->GetTransform().SetPosition({});
    Obstacle* block = MakeBlock();
    Place(block, 10);
    int answers = 0;
    // A delay longer than the leaving-behind check's period.
    block->Attacked(1, 5.0f, [&answers] { ++answers; });
    EXPECT_EQ(answers, 0);
    c.leave(block);
    EXPECT_EQ(answers, 1);
    // The block is switched on again and run past the 5 s delay, so that an answer still waiting
    // would have its chance to fire.
    block->GetGameObject().SetActive(true);
    RunSeconds(6.0);
    EXPECT_EQ(answers, 1) << "answered twice";
    block->GetGameObject().SetActive(false);
  }
}

TEST_F(ObstacleTest, CrazyBlocksClimbAndWrapUntilTheFirstHit) {
  Obstacle* climbing = MakeBlock();
  Place(climbing, 35, GameMode::CrazyBlock);
  // The first step is taken during Initialize, before a frame has run.
  EXPECT_EQ(Shown(climbing), "36");
  RunSeconds(0.14);
  EXPECT_EQ(Shown(climbing), "37");

  Obstacle* wrapping = MakeBlock();
  Place(wrapping, 49, GameMode::CrazyBlock);
  EXPECT_EQ(Shown(wrapping), "50");
  RunSeconds(0.14);
  EXPECT_EQ(Shown(wrapping), "1");

  // Let the climbing one reach 7: 35 → 36 at once, then one step per 0.14 s, wrapping at 50.
  for (int frame = 0; frame < 600 && climbing->curHP != 7; ++frame) RunFrames(1);
  // Stops here if the cycle never reached 7, so the checks below can't fail for that reason.
  ASSERT_EQ(climbing->curHP, 7);
  climbing->Attacked(1, 0.05f, {});
  EXPECT_EQ(Shown(climbing), "6");
  // One second would hold about seven steps of 0.14 s, so a cycle still running would show.
  RunSeconds(1.0);
  EXPECT_EQ(climbing->curHP, 6);
  EXPECT_EQ(Shown(climbing), "6");
}

TEST_F(ObstacleTest, StarsShowOnlyOnStarBlocksOfTheNormalMode) {
  struct Case {
    GameMode mode;
    bool star;
    bool expected;
  };
  const Case cases[] = {
      {GameMode::Normal, true, true},       {GameMode::Normal, false, false},
      {GameMode::CrazyBlock, true, false},  {GameMode::Invincible, true, false},
      {GameMode::LifeEqualSpeed, true, false},
  };
  // One block serves the whole table, so the second case also checks that the marker left on by
  // the first is switched off.
  Obstacle* block = MakeBlock();
  for (const Case& test : cases) {
    Place(block, 20, test.mode, test.star);
    EXPECT_EQ(block->IsStarBlock, test.expected) << "mode " << static_cast<int>(test.mode) << " star " << test.star;
    EXPECT_EQ(block->Go_Star->ActiveSelf(), test.expected)
        << "mode " << static_cast<int>(test.mode) << " star " << test.star;
  }
}

TEST_F(ObstacleTest, APlacedBlockForgetsItsLastUse) {
  Obstacle* block = MakeBlock();
  Place(block, 30, GameMode::CrazyBlock, false);
  block->Attacked(1, 0.3f, [] {});
  Place(block, 12, GameMode::Normal);
  EXPECT_FALSE(block->IsAttacked);
  RunSeconds(0.5);
  EXPECT_EQ(Shown(block), "12") << "the old crazy cycle must not climb the new number";
}

// The break sound's variant is drawn whether or not there is sound to play, so the rest of
// a run draws the same numbers either way.
TEST_F(ObstacleTest, ABreakDrawsTheSameWithOrWithoutSound) {
  std::vector<int> nextDraw;
  // The silent pass must come first, because the SoundManager made in the second pass stays.
  for (bool withSound : {false, true}) {
    if (withSound) Make("SoundManager")->AddComponent<SoundManager>();
    Obstacle* block = MakeBlock();
    Place(block, 1);
    // Seeded after Place, which makes its own wall draws. The next number drawn then shows whether
    // the break used up the same amount of randomness.
    platform::Random::Seed(99);
    block->Attacked(1, 0.1f, {});
    nextDraw.push_back(platform::Random::Range(0, 1 << 30));
  }
  EXPECT_EQ(nextDraw[0], nextDraw[1]);
}

// Blocks, heals and walls all leave once they are more than 10 units above the drill.
TEST_F(ObstacleTest, PoolObjectsLeftBehindGoWithinASecond) {
  const std::vector<std::pair<std::string, std::function<GameObject*()>>> kinds = {
      {"block",
       [this] {
         Obstacle* block = MakeBlock();
         Place(block, 5);
         return &block->GetGameObject();
       }},
      {"heal",
       [this] {
         auto* heal = Make("Heal")->AddComponent<HealObject>();
         heal->Initialize(3, drill_);
         return &heal->GetGameObject();
       }},
      {"wall",
       [this] {
         auto* wall = Make("Line")->AddComponent<LineObject>();
         wall->Initialize(true, drill_);
         return &wall->GetGameObject();
       }},
  };
  for (const auto& [name, make] : kinds) {
    drill_->GetTransform().SetPosition({0.0f, -9.9f, 0.0f});
    GameObject* object = make();
    // At 9.9 the limit of 10 is not passed, and 1.5 s gives the periodic check time to run and
    // leave the object alone.
    RunSeconds(1.5);
    EXPECT_TRUE(object->ActiveSelf()) << name << " 9.9 above the drill";
    drill_->GetTransform().SetPosition({0.0f, -10.2f, 0.0f});
    RunSeconds(1.0);
    EXPECT_FALSE(object->ActiveSelf()) << name << " 10.2 above the drill";
  }
}

// A star block broken by any hit starts the drill's fever.
class ObstacleFeverTest : public test::PlayfieldFixture {};

TEST_F(ObstacleFeverTest, BreakingAStarBlockStartsFever) {
  struct Case {
    const char* name;
    int hp;
    int damage;
    int hits;
  };
  // Two hits of 1 take the block from 2 to 1 to broken. The single hit of 10000 skips the loop of
  // earlier hits and breaks 30 at once.
  const Case cases[] = {{"worn down", 2, 1, 2}, {"fever or revive breaking", 30, 10000, 1}};
  Character* drill = MakeDrill();
  // The drill's Start runs in this frame, before BeginPlay sets its HP and starting row.
  RunFrames(1);
  BeginPlay(drill, 20);
  for (const Case& test : cases) {
    Obstacle* block = PlaceBlock({0.0f, -2.0f, 0.0f}, test.hp, true);
    ASSERT_TRUE(block->IsStarBlock) << test.name;
    for (int hit = 1; hit < test.hits; ++hit) block->Attacked(test.damage, 0.1f, {});
    EXPECT_FALSE(drill->isFeverMode) << test.name << ": fever before the block broke";
    block->Attacked(test.damage, 0.1f, {});
    EXPECT_TRUE(drill->isFeverMode) << test.name;
    // The drill is shared by both cases, so its fever has to end before the next one checks that
    // none is running.
    drill->FeverEnd();
  }
}

}  // namespace
}  // namespace deepdrill
