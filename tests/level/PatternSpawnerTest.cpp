// The shaft generator on a small rig: a camera of orthographic size 5 over the fixture's
// 720x1280 screen, a controller, a bare drill and a spawner whose pools hold the real
// block, heal, wall and goal components. Rows are made one call at a time and read back
// from the pools.
//
//   [SECTION] Rig            the fixture and its row reader
//   [SECTION] Pools and start
//   [SECTION] Block values   start range, later ranges, avoid mode, stars, crazy blocks
//   [SECTION] Walls and heals
//   [SECTION] Stage length and goal   goal row, stage distance, missions, pools that run out

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "LogCapture.h"
#include "game/CV.h"
#include "game/DigGameManager.h"
#include "game/RecordFixture.h"
#include "level/MapColorManager.h"
#include "level/PatternSpawner.h"
#include "platform/Camera.h"
#include "platform/Random.h"
#include "platform/SpriteRenderer.h"
#include "playfield/Character.h"
#include "playfield/GoalLine.h"
#include "playfield/HealObject.h"
#include "playfield/LineObject.h"
#include "playfield/Obstacle.h"
#include "services/Utilities.h"

namespace deepdrill {
namespace {

using platform::GameObject;
using platform::Vector3;

// [SECTION] Rig --------------------------------------------------------------------------

// Column centres for a camera of orthographic size 5 on a 720x1280 screen: the left edge is
// at -2.8125, so the five columns are 1.125 wide.
constexpr float kColumnX[5] = {-2.25f, -1.125f, 0.0f, 1.125f, 2.25f};
constexpr float kEps = 1e-3f;

int ColumnOf(float x) {
  for (int i = 0; i < 5; ++i) {
    if (std::fabs(x - kColumnX[i]) < kEps) return i;
  }
  return -1;
}

struct Segment {
  float x;
  float y;
};

// One block row as it stands right after it was made.
struct Row {
  std::vector<int> values;  // numbers of the blocks standing in it, by column order
  std::vector<int> columns;
  int stars = 0;
  std::vector<Segment> segments;
};

class PatternSpawnerTest : public RecordFixture {
 protected:
  void SetUp() override {
    RecordFixture::SetUp();
    GameObject* cameraObject = Make("ScreenCamera");
    cameraObject->GetTransform().SetPosition(Vector3{0.0f, 0.0f, -10.0f});
    camera_ = cameraObject->AddComponent<platform::Camera>();
    camera_->orthographicSize = 5.0f;

    manager_ = CreateManager();
    drill_ = Make("Character")->AddComponent<Character>();
    drill_->boxHalfWidth = 0.5f;
    drill_->HP = 20;
    drill_->speed = 0.0f;  // no start burst unless a test asks for one

    spawner_ = Make("PatternSpawner")->AddComponent<PatternSpawner>();
    spawner_->ScreenCamera = camera_;
    spawner_->character = drill_;
    spawner_->obstaclePrefab = [](GameObject& root) { root.AddComponent<Obstacle>(); };
    spawner_->healPrefab = [](GameObject& root) { root.AddComponent<HealObject>(); };
    spawner_->linePrefab = [](GameObject& root) { root.AddComponent<LineObject>(); };
    spawner_->goalPrefab = [](GameObject& root) {
      auto* goal = root.AddComponent<GoalLine>();
      goal->bottomCover.push_back(root.AddComponent<platform::SpriteRenderer>());
    };
  }

  // Lets the scene start (pools, controller), then puts the controller in the wanted state.
  void StartScene(GameMode mode = GameMode::Normal, bool mission = false, int winCount = 0) {
    RunFrames(1);
    manager_->gameMode = mode;
    manager_->IsMissionMode = mission;
    manager_->data.WinCount = winCount;
  }

  void StartStage(bool genHeal = true, bool avoid = false) {
    spawner_->GameStartListener(genHeal, avoid, platform::Ref<GameObject>(&drill_->GetGameObject()));
  }

  // y of row k: the first row (k = 2) stands at 0.
  float RowY(int k) const { return -static_cast<float>(k - 2) * spawner_->decreaseYValue; }

  // Makes the block row at index k as if C block rows came before it, reads it, and hands
  // every pooled object back so the next sample starts from full pools.
  Row SampleBlockRow(int hp, int createdCount, int k) {
    // Mid-stage: the goal is still far away.
    spawner_->fullLineCreatedCount = 0;
    spawner_->fullPatternCreatedCount = CV::FullPatternCreatedMaxvalue;
    spawner_->createdCount = createdCount;
    spawner_->patternCounter = k;
    spawner_->pattern_yValue = RowY(k);
    spawner_->Create(hp);
    Row row = ReadRow(RowY(k));
    ReturnAll();
    // A frame now and then clears the handed-back objects' cancelled timers.
    if (++samples_ % 25 == 0) RunFrames(1);
    return row;
  }

  Row ReadRow(float y) const {
    Row row;
    std::map<int, const Obstacle*> byColumn;
    for (const auto& ref : spawner_->obstacles) {
      const Obstacle* block = ref.Get();
      if (block == nullptr || !block->GetGameObject().ActiveSelf()) continue;
      const Vector3 p = block->GetTransform().Position();
      if (std::fabs(p.y - y) > kEps) continue;
      EXPECT_NEAR(p.z, -5.0f, kEps);
      const int column = ColumnOf(p.x);
      EXPECT_GE(column, 0) << "block off the column grid at x " << p.x;
      EXPECT_EQ(byColumn.count(column), 0u) << "two blocks in column " << column;
      byColumn[column] = block;
    }
    for (const auto& [column, block] : byColumn) {
      row.columns.push_back(column);
      row.values.push_back(block->curHP);
      if (block->IsStarBlock) ++row.stars;
    }
    for (const auto& ref : spawner_->lines) {
      const LineObject* line = ref.Get();
      if (line == nullptr || !line->GetGameObject().ActiveSelf()) continue;
      EXPECT_EQ(line->GetTransform().Parent(), nullptr) << "a wall segment stayed under its block";
      const Vector3 p = line->GetTransform().Position();
      row.segments.push_back({p.x, p.y});
    }
    return row;
  }

  void ReturnAll() {
    for (const auto& ref : spawner_->obstacles) {
      if (ref) ref->GetGameObject().SetActive(false);
    }
    for (const auto& ref : spawner_->heals) {
      if (ref) ref->GetGameObject().SetActive(false);
    }
    for (const auto& ref : spawner_->lines) {
      if (ref) ref->GetGameObject().SetActive(false);
    }
  }

  std::vector<const HealObject*> ActiveHeals() const {
    std::vector<const HealObject*> out;
    for (const auto& ref : spawner_->heals) {
      if (ref && ref->GetGameObject().ActiveSelf()) out.push_back(ref.Get());
    }
    return out;
  }

  platform::Camera* camera_ = nullptr;
  DigGameManager* manager_ = nullptr;
  Character* drill_ = nullptr;
  PatternSpawner* spawner_ = nullptr;
  int samples_ = 0;
};

// [SECTION] Pools and start ------------------------------------------------------------

TEST_F(PatternSpawnerTest, PoolsAreFilledInactiveHandOutTheFirstFreeObjectAndGrowWhenAllAreOut) {
  spawner_->_obstacle_pool_count = 4;
  spawner_->_heal_pool_count = 3;
  spawner_->_line_pool_count = 2;
  StartScene();
  ASSERT_EQ(spawner_->obstacles.size(), 4u);
  ASSERT_EQ(spawner_->heals.size(), 3u);
  ASSERT_EQ(spawner_->lines.size(), 2u);
  for (const auto& ref : spawner_->obstacles) EXPECT_FALSE(ref->GetGameObject().ActiveSelf());
  for (const auto& ref : spawner_->heals) EXPECT_FALSE(ref->GetGameObject().ActiveSelf());
  for (const auto& ref : spawner_->lines) EXPECT_FALSE(ref->GetGameObject().ActiveSelf());
  EXPECT_FLOAT_EQ(spawner_->decreaseYValue, 1.0f);

  EXPECT_EQ(spawner_->GetLineObject(), spawner_->lines[0].Get());
  EXPECT_EQ(spawner_->GetLineObject(), spawner_->lines[1].Get());
  LineObject* grown = spawner_->GetLineObject();
  ASSERT_NE(grown, nullptr);
  ASSERT_EQ(spawner_->lines.size(), 3u);
  EXPECT_EQ(grown, spawner_->lines[2].Get());
  EXPECT_TRUE(grown->GetGameObject().ActiveSelf());
  spawner_->lines[0]->GetGameObject().SetActive(false);
  EXPECT_EQ(spawner_->GetLineObject(), spawner_->lines[0].Get());
  EXPECT_TRUE(spawner_->lines[0]->GetGameObject().ActiveSelf());
  EXPECT_EQ(spawner_->lines.size(), 3u) << "a free object is handed out before the pool grows";
}

TEST_F(PatternSpawnerTest, TheFastestStagesStartBurstGetsEveryBlockAndHeal) {
  // The run speed after 88 clears in a row, far past where the authored pools run out: the
  // burst lays 172 rows at once.
  constexpr int kWins = 88;
  StartScene(GameMode::Normal, false, kWins);
  drill_->speed = 2.0f + CV::IncreaseSpeedForWinCount * kWins * std::atan(static_cast<float>(kWins));
  const int burst = 4 * static_cast<int>(drill_->speed);
  ASSERT_EQ(burst, 172);
  // Every heal row gets one or two heals, so an empty one is one that lost them.
  spawner_->healAppearProb = 1.0f;
  spawner_->healAppearMinCount = 1;
  platform::LogCapture log;
  StartStage();

  int heals = 0;
  int blocks = 0;
  for (int k = 2; k < 2 + burst; ++k) {
    const float y = RowY(k);
    if (k % 4 != 0) {
      const auto inRow = ActiveHeals();
      const int count = static_cast<int>(std::count_if(inRow.begin(), inRow.end(), [y](const HealObject* heal) {
        return std::fabs(heal->GetTransform().Position().y - y) < kEps;
      }));
      EXPECT_GE(count, 1) << "heal row " << k;
      heals += count;
      continue;
    }
    const Row row = ReadRow(y);
    if (k % 20 == 0) {
      EXPECT_EQ(row.values.size(), 5u) << "full line " << k;
    } else if (k > 4) {
      EXPECT_GE(row.values.size(), 1u) << "block row " << k;
    }
    blocks += static_cast<int>(row.values.size());
  }
  EXPECT_GT(heals, 30) << "more heals than the authored pool holds";
  EXPECT_GT(blocks, 50) << "more blocks than the authored pool holds";
  EXPECT_EQ(log.Count("PatternSpawner"), 0);
}

TEST_F(PatternSpawnerTest, StartBurstMakesPatternIntervalRowsPerWholeSpeedUnit) {
  struct Case {
    float speed;
    int rows;
  };
  const Case cases[] = {{2.0f, 8}, {3.7f, 12}, {0.9f, 0}};
  StartScene();
  for (const Case& c : cases) {
    spawner_->pattern_yValue = 0.0f;
    spawner_->createdCount = 0;
    drill_->speed = c.speed;
    StartStage();
    EXPECT_EQ(spawner_->patternCounter, 2 + c.rows) << "speed " << c.speed;
    EXPECT_FLOAT_EQ(spawner_->pattern_yValue, -static_cast<float>(c.rows)) << "speed " << c.speed;
    ReturnAll();
  }
}

// [SECTION] Block values ---------------------------------------------------------------

TEST_F(PatternSpawnerTest, FirstBlockRowFollowsTheStartRange) {
  struct Case {
    const char* name;
    int hp;
    bool avoid;
    int blocks;  // blocks standing in the row
    int lowest;
    int highest;  // largest number the row can hold, reached over the samples
  };
  // With 50 hit points 0.3 x 50 is a hair above 15 in single precision, so the range ends at 15.
  const Case cases[] = {
      {"20 HP", 20, false, 5, 1, 5},
      {"1 HP with a guaranteed gap", 1, true, 4, 1, 2},
      {"50 HP", 50, false, 5, 1, 15},
  };
  StartScene();
  for (const Case& c : cases) {
    spawner_->AvoidMode = c.avoid;
    int seenLow = 1000;
    int seenHigh = 0;
    for (int sample = 0; sample < 600; ++sample) {
      const Row row = SampleBlockRow(c.hp, 0, 4);
      ASSERT_EQ(static_cast<int>(row.values.size()), c.blocks) << c.name;
      EXPECT_TRUE(row.segments.empty()) << c.name << ": a wall in the first block row";
      for (int v : row.values) {
        ASSERT_GE(v, c.lowest) << c.name;
        ASSERT_LE(v, c.highest) << c.name;
        seenLow = std::min(seenLow, v);
        seenHigh = std::max(seenHigh, v);
      }
    }
    EXPECT_EQ(seenLow, c.lowest) << c.name;
    EXPECT_EQ(seenHigh, c.highest) << c.name;
  }
}

TEST_F(PatternSpawnerTest, LaterRowsDrawFromRangesGrowingWithHitPointsAndRows) {
  struct Case {
    const char* name;
    int hp;
    int createdCount;
    int k;
    bool full;
    int lo;  // partial: numbers lo..hi; full: small 1..lo-1, large lo..hi
    int hi;
  };
  const Case cases[] = {
      {"C1 partial", 20, 1, 8, false, 5, 6},
      {"C2 partial", 20, 2, 12, false, 10, 14},
      {"C5 partial", 20, 5, 24, false, 10, 29},
      {"4 HP at C6", 4, 6, 28, false, 6, 8},
      {"1 HP at C3", 1, 3, 16, false, 1, 4},
      {"first full line", 20, 4, 20, true, 10, 39},
      {"second full line", 20, 9, 40, true, 10, 49},
  };
  StartScene();
  for (const Case& c : cases) {
    std::set<int> blockCounts;
    std::set<int> smallCounts;
    int seenLow = 1000;
    int seenHigh = 0;
    int seenSmallLow = 1000;
    int seenSmallHigh = 0;
    for (int sample = 0; sample < 300; ++sample) {
      const Row row = SampleBlockRow(c.hp, c.createdCount, c.k);
      EXPECT_EQ(spawner_->fullLineCreatedCount, c.full ? 1 : 0) << c.name;
      EXPECT_EQ(spawner_->createdCount, c.createdCount + 1) << c.name;
      blockCounts.insert(static_cast<int>(row.values.size()));
      int small = 0;
      for (int v : row.values) {
        if (c.full && v < c.lo) {
          ++small;
          ASSERT_GE(v, 1) << c.name;
          seenSmallLow = std::min(seenSmallLow, v);
          seenSmallHigh = std::max(seenSmallHigh, v);
          continue;
        }
        ASSERT_GE(v, c.lo) << c.name;
        ASSERT_LE(v, c.hi) << c.name;
        seenLow = std::min(seenLow, v);
        seenHigh = std::max(seenHigh, v);
      }
      smallCounts.insert(small);
    }
    EXPECT_EQ(seenLow, c.lo) << c.name;
    EXPECT_EQ(seenHigh, c.hi) << c.name;
    if (c.full) {
      EXPECT_EQ(blockCounts, (std::set<int>{5})) << c.name;
      EXPECT_EQ(smallCounts, (std::set<int>{1, 2})) << c.name;
      EXPECT_EQ(seenSmallLow, 1) << c.name;
      EXPECT_EQ(seenSmallHigh, c.lo - 1) << c.name;
    } else {
      // Three or four of the five cells stay empty.
      EXPECT_EQ(blockCounts, (std::set<int>{1, 2})) << c.name;
    }
  }
}

TEST_F(PatternSpawnerTest, AvoidModeKeepsOneCellOfEveryFullLineEmpty) {
  StartScene();
  spawner_->AvoidMode = true;
  // The gap goes first into the list, so it lands wherever the row's shuffle takes the first
  // entry; one of five seeds picks the shuffle.
  std::set<int> gapColumns;
  for (int seed = 0; seed < 5; ++seed) {
    std::vector<int> order = {0, 1, 2, 3, 4};
    Zembra::Utilities::ShuffleList(order, seed);
    gapColumns.insert(static_cast<int>(std::find(order.begin(), order.end(), 0) - order.begin()));
  }
  std::set<int> emptyColumns;
  for (int sample = 0; sample < 200; ++sample) {
    const Row row = SampleBlockRow(20, 4, 20);
    ASSERT_EQ(row.values.size(), 4u);
    const int small = static_cast<int>(std::count_if(row.values.begin(), row.values.end(), [](int v) { return v < 10; }));
    EXPECT_TRUE(small == 1 || small == 2) << small << " small blocks";
    for (int column = 0; column < 5; ++column) {
      if (std::find(row.columns.begin(), row.columns.end(), column) == row.columns.end()) emptyColumns.insert(column);
    }
  }
  EXPECT_EQ(emptyColumns, gapColumns);
}

TEST_F(PatternSpawnerTest, StarBlocksComeOnlyFromLargeNumbersInNormalMode) {
  struct Case {
    GameMode mode;
    float prob;
    bool starsOnLarge;
  };
  const Case cases[] = {{GameMode::Normal, 1.0f, true}, {GameMode::Normal, 0.0f, false},
                        {GameMode::Invincible, 1.0f, false}};
  StartScene();
  for (const Case& c : cases) {
    manager_->gameMode = c.mode;
    spawner_->starBlockShowProb = c.prob;
    int large = 0;
    int stars = 0;
    for (int sample = 0; sample < 40; ++sample) {
      const Row row = SampleBlockRow(20, 9, 40);
      large += static_cast<int>(std::count_if(row.values.begin(), row.values.end(), [](int v) { return v >= 25; }));
      stars += row.stars;
    }
    ASSERT_GT(large, 0);
    EXPECT_EQ(stars, c.starsOnLarge ? large : 0) << "mode " << static_cast<int>(c.mode) << " prob " << c.prob;
  }
}

TEST_F(PatternSpawnerTest, CrazyBlockRowsTradeTheirLargestNumberForThirtyFive) {
  StartScene(GameMode::CrazyBlock);
  struct Case {
    const char* name;
    int hp;
    int createdCount;
    int k;
    int blocks;
  };
  // The crazy number counts up from the moment the block is placed; the row is read in the
  // same call, before any later step, so only the first step has been taken.
  // Hit points are chosen so no other block of the row can reach thirty-five by itself.
  const Case cases[] = {{"first row", 20, 0, 4, 5}, {"partial row", 20, 2, 12, 0}, {"full line", 12, 4, 20, 5}};
  for (const Case& c : cases) {
    for (int sample = 0; sample < 50; ++sample) {
      const Row row = SampleBlockRow(c.hp, c.createdCount, c.k);
      if (c.blocks > 0) {
        ASSERT_EQ(static_cast<int>(row.values.size()), c.blocks) << c.name;
      } else {
        // A partial row: one or two blocks of the lower half, and one of them replaced.
        ASSERT_TRUE(row.values.size() == 1u || row.values.size() == 2u) << c.name;
      }
      const int crazy = static_cast<int>(std::count(row.values.begin(), row.values.end(), 36));
      EXPECT_EQ(crazy, 1) << c.name << ": the thirty-five (one step on) appears once";
    }
  }
}

TEST_F(PatternSpawnerTest, EveryColumnTakesItsShareOfTheLoneBlockTheGapAndTheCrazyNumber) {
  enum class Look { LoneBlock, Gap, Crazy };
  struct Case {
    const char* name;
    GameMode mode;
    bool avoid;
    int hp;
    int createdCount;
    int k;
    Look look;
  };
  // A partial row with four empty cells holds one block; a one-hit-point mission's full line
  // keeps one gap; a crazy row's thirty-five shows as 36 once it has taken its first step.
  const Case cases[] = {{"lone block", GameMode::Normal, false, 20, 5, 8, Look::LoneBlock},
                        {"one-hit-point gap", GameMode::Normal, true, 1, 4, 20, Look::Gap},
                        {"crazy number", GameMode::CrazyBlock, false, 12, 4, 20, Look::Crazy}};
  constexpr int kSamples = 500;
  StartScene();
  spawner_->patternEmptyMinValueProb = -1.0f;  // always the larger number of empty cells
  for (const Case& c : cases) {
    manager_->gameMode = c.mode;
    spawner_->AvoidMode = c.avoid;
    int perColumn[5] = {0, 0, 0, 0, 0};
    for (int sample = 0; sample < kSamples; ++sample) {
      const Row row = SampleBlockRow(c.hp, c.createdCount, c.k);
      int column = -1;
      if (c.look == Look::LoneBlock) {
        ASSERT_EQ(row.columns.size(), 1u) << c.name;
        column = row.columns[0];
      } else if (c.look == Look::Gap) {
        ASSERT_EQ(row.columns.size(), 4u) << c.name;
        for (int i = 0; i < 5; ++i) {
          if (std::find(row.columns.begin(), row.columns.end(), i) == row.columns.end()) column = i;
        }
      } else {
        const auto crazy = std::find(row.values.begin(), row.values.end(), 36);
        ASSERT_NE(crazy, row.values.end()) << c.name;
        column = row.columns[static_cast<std::size_t>(crazy - row.values.begin())];
      }
      ASSERT_GE(column, 0) << c.name;
      ++perColumn[column];
    }
    // A fifth of the rows each, give or take what a seeded draw strays.
    for (int i = 0; i < 5; ++i) EXPECT_GT(perColumn[i], kSamples / 5 * 6 / 10) << c.name << " in column " << i;
  }
}

// [SECTION] Walls and heals ------------------------------------------------------------

TEST_F(PatternSpawnerTest, WallSegmentsStandOnTheRightCornersOfBlocksBeforeTheLastColumn) {
  StartScene();
  int segments = 0;
  const float b = drill_->boxHalfWidth;
  for (int sample = 0; sample < 150; ++sample) {
    const Row row = SampleBlockRow(20, 9, 40);
    const float y = RowY(40);
    std::map<int, std::set<bool>> placesPerColumn;
    for (const Segment& s : row.segments) {
      ++segments;
      const int column = ColumnOf(s.x - b);
      ASSERT_GE(column, 0) << "segment off a block's right edge at x " << s.x;
      ASSERT_LT(column, 4) << "segment right of the last column";
      const bool upper = std::fabs(s.y - (y + b)) < kEps;
      ASSERT_TRUE(upper || std::fabs(s.y - (y - b)) < kEps) << "segment off the block's corners at y " << s.y;
      EXPECT_TRUE(placesPerColumn[column].insert(upper).second) << "two segments on one corner";
    }
  }
  // Three blocks in ten ask for walls, so a hundred and fifty full lines hold plenty.
  EXPECT_GT(segments, 0);
}

TEST_F(PatternSpawnerTest, HealRowsPlaceTheirCountOfHealsInDistinctColumns) {
  struct Case {
    int minCount;
    int maxCount;
    std::set<int> counts;
  };
  const Case cases[] = {{0, 2, {0, 1, 2}}, {2, 2, {2}}, {5, 5, {5}}};
  StartScene();
  StartStage(true, false);
  for (const Case& c : cases) {
    spawner_->healAppearMinCount = c.minCount;
    spawner_->healAppearMaxCount = c.maxCount;
    std::set<int> counts;
    std::set<int> values;
    for (int sample = 0; sample < 300; ++sample) {
      spawner_->patternCounter = 2 + sample % 2;  // the rows above the first block row
      spawner_->Create(20);
      std::set<int> columns;
      const auto heals = ActiveHeals();
      for (const HealObject* heal : heals) {
        const Vector3 p = heal->GetTransform().Position();
        const int column = ColumnOf(p.x);
        ASSERT_GE(column, 0);
        EXPECT_NEAR(p.z, -5.0f, kEps);
        EXPECT_TRUE(columns.insert(column).second) << "two heals in column " << column;
        values.insert(heal->myValue);
      }
      counts.insert(static_cast<int>(heals.size()));
      ReturnAll();
    }
    EXPECT_EQ(counts, c.counts) << c.minCount << ".." << c.maxCount;
    EXPECT_EQ(values, (std::set<int>{1, 2, 3, 4, 5})) << c.minCount << ".." << c.maxCount;
  }
}

TEST_F(PatternSpawnerTest, HealChanceGatesOnlyTheRowsAfterTheFirstBlockRow) {
  struct Case {
    const char* name;
    bool genHeal;
    float prob;
    bool earlyRowsGetHeals;
    bool laterRowsGetHeals;
  };
  const Case cases[] = {
      {"no chance", true, 0.0f, true, false},
      {"heals switched off", false, 1.0f, false, false},
      {"every row", true, 1.0f, true, true},
  };
  StartScene();
  for (const Case& c : cases) {
    spawner_->healAppearProb = c.prob;
    StartStage(c.genHeal, false);
    int early = 0;
    int later = 0;
    for (int sample = 0; sample < 100; ++sample) {
      spawner_->patternCounter = 2 + sample % 2;
      spawner_->Create(20);
      early += static_cast<int>(ActiveHeals().size());
      ReturnAll();
      spawner_->patternCounter = 5 + sample % 3;
      spawner_->Create(20);
      later += static_cast<int>(ActiveHeals().size());
      ReturnAll();
    }
    EXPECT_EQ(early > 0, c.earlyRowsGetHeals) << c.name;
    EXPECT_EQ(later > 0, c.laterRowsGetHeals) << c.name;
  }
}

// Every draw comes from the game-wide generator, so a run replays from its seed.
TEST_F(PatternSpawnerTest, TheSameSeedLaysTheSameShaft) {
  StartScene();
  drill_->speed = 2.0f;
  auto layOut = [this](std::uint64_t seed) {
    ReturnAll();
    spawner_->createdCount = 0;
    spawner_->fullLineCreatedCount = 0;
    spawner_->pattern_yValue = 0.0f;
    platform::Random::Seed(seed);
    StartStage();
    for (int row = 0; row < 30; ++row) spawner_->Create(20);
    // Everything standing: blocks with their numbers and stars, heals with their values,
    // wall segments where they stand.
    std::vector<float> shaft;
    for (const auto& ref : spawner_->obstacles) {
      if (!ref->GetGameObject().ActiveSelf()) continue;
      const Vector3 p = ref->GetTransform().Position();
      shaft.insert(shaft.end(), {p.x, p.y, static_cast<float>(ref->curHP), ref->IsStarBlock ? 1.0f : 0.0f});
    }
    for (const auto& ref : spawner_->heals) {
      if (!ref->GetGameObject().ActiveSelf()) continue;
      const Vector3 p = ref->GetTransform().Position();
      shaft.insert(shaft.end(), {p.x, p.y, static_cast<float>(ref->myValue)});
    }
    for (const auto& ref : spawner_->lines) {
      if (!ref->GetGameObject().ActiveSelf()) continue;
      const Vector3 p = ref->GetTransform().Position();
      shaft.insert(shaft.end(), {p.x, p.y});
    }
    return shaft;
  };
  const std::vector<float> first = layOut(7);
  ASSERT_GT(first.size(), 40u);
  EXPECT_EQ(layOut(7), first);
  EXPECT_NE(layOut(8), first);
}

// [SECTION] Stage length and goal ------------------------------------------------------

TEST_F(PatternSpawnerTest, GoalLineClosesTheStageAfterItsFullLines) {
  struct Case {
    int winCount;
    int fullLines;
    float boxHalfWidth;
  };
  const Case cases[] = {{0, 2, 0.5f}, {3, 5, 0.5f}, {40, 15, 0.4f}};
  for (const Case& c : cases) {
    // Each case is its own stage: a fresh spawner, as every stage is a fresh scene.
    PatternSpawner* previous = spawner_;
    spawner_ = Make("PatternSpawner")->AddComponent<PatternSpawner>();
    spawner_->ScreenCamera = previous->ScreenCamera;
    spawner_->character = drill_;
    spawner_->obstaclePrefab = previous->obstaclePrefab;
    spawner_->healPrefab = previous->healPrefab;
    spawner_->linePrefab = previous->linePrefab;
    spawner_->goalPrefab = previous->goalPrefab;
    platform::Destroy(&previous->GetGameObject());
    if (GoalLine* oldGoal = platform::FindObjectOfType<GoalLine>()) platform::Destroy(&oldGoal->GetGameObject());
    drill_->boxHalfWidth = c.boxHalfWidth;
    StartScene(GameMode::Normal, false, c.winCount);

    StartStage();
    const float d = 2.0f * c.boxHalfWidth;
    EXPECT_EQ(spawner_->fullPatternCreatedCount, c.fullLines);
    const float distance = (20.0f * c.fullLines - 2.0f) * d + 2.0f;
    EXPECT_NEAR(spawner_->PatternFullDistance(), distance, distance * 1e-5f) << c.winCount;

    const int goalRow = 20 * c.fullLines + 4;
    for (int k = 2; k < goalRow; ++k) {
      ASSERT_FALSE(spawner_->createdGoal) << "goal before row " << k;
      spawner_->Create(20);
      ReturnAll();
    }
    ASSERT_FALSE(spawner_->createdGoal);
    spawner_->Create(20);  // the block row after the last full line
    ASSERT_TRUE(spawner_->createdGoal) << c.winCount;
    EXPECT_EQ(spawner_->fullLineCreatedCount, c.fullLines);
    EXPECT_EQ(spawner_->patternCounter, goalRow);

    const GoalLine* goal = platform::FindObjectOfType<GoalLine>();
    ASSERT_NE(goal, nullptr);
    const Vector3 p = goal->GetTransform().Position();
    EXPECT_NEAR(p.x, 0.0f, kEps);
    EXPECT_NEAR(p.y, -static_cast<float>(goalRow - 2) * d, 1e-3f * goalRow);
    EXPECT_NEAR(p.z, -4.9f, kEps);

    const float y = spawner_->pattern_yValue;
    spawner_->Create(20);
    EXPECT_EQ(spawner_->patternCounter, goalRow);
    EXPECT_EQ(spawner_->pattern_yValue, y);
    EXPECT_EQ(platform::FindObjectsOfType<GoalLine>().size(), 1u);
  }
}

TEST_F(PatternSpawnerTest, GoalCoverTakesTheStageMapColour) {
  auto* colors = Make("MapColorManager")->AddComponent<MapColorManager>();
  ColorStorage set;
  set.mapColor = platform::Color{0.2f, 0.4f, 0.6f, 1.0f};
  colors->storages = {set};
  colors->CurrentColorIndex = 0;
  StartScene();
  manager_->colorManager = colors;
  StartStage();
  spawner_->fullPatternCreatedCount = 0;
  spawner_->patternCounter = 4;
  spawner_->Create(20);
  const GoalLine* goal = platform::FindObjectOfType<GoalLine>();
  ASSERT_NE(goal, nullptr);
  ASSERT_EQ(goal->bottomCover.size(), 1u);
  const platform::Color cover = goal->bottomCover[0]->color;
  EXPECT_FLOAT_EQ(cover.r, 0.2f);
  EXPECT_FLOAT_EQ(cover.g, 0.4f);
  EXPECT_FLOAT_EQ(cover.b, 0.6f);
}

TEST_F(PatternSpawnerTest, MissionShaftNeverEnds) {
  StartScene(GameMode::Normal, true, 0);
  StartStage();
  for (int k = 2; k < 400; ++k) {
    spawner_->Create(20);
    ReturnAll();
  }
  EXPECT_FALSE(spawner_->createdGoal);
  EXPECT_EQ(platform::FindObjectOfType<GoalLine>(), nullptr);
  EXPECT_EQ(spawner_->fullLineCreatedCount, 19);  // rows 20, 40, ..., 380
  EXPECT_EQ(spawner_->fullPatternCreatedCount, spawner_->fullLineCreatedCount + 2);
  EXPECT_EQ(spawner_->patternCounter, 400);
}

TEST_F(PatternSpawnerTest, AnEmptyPoolGrowsAndOnlyATemplateThatMakesNothingLeavesARowShort) {
  spawner_->_obstacle_pool_count = 3;
  spawner_->_heal_pool_count = 0;
  StartScene();
  StartStage();
  platform::LogCapture log;

  // The heal rows above the first block row ask for heals the empty pool has to make.
  spawner_->healAppearMinCount = 2;
  spawner_->Create(20);
  EXPECT_EQ(ActiveHeals().size(), 2u);
  spawner_->Create(20);  // the first block row: five blocks, three in the pool
  spawner_->Create(20);
  EXPECT_EQ(ActiveHeals().size(), 4u);
  EXPECT_EQ(ReadRow(RowY(4)).values.size(), 5u);
  EXPECT_EQ(spawner_->obstacles.size(), 5u);
  EXPECT_EQ(spawner_->heals.size(), 4u);
  EXPECT_EQ(log.Count("PatternSpawner"), 0);

  // Without a template nothing can be made: the row keeps what it has, reported once.
  ReturnAll();
  spawner_->healPrefab = {};
  spawner_->heals.clear();
  spawner_->healAppearProb = 1.0f;
  spawner_->Create(20);
  EXPECT_TRUE(ActiveHeals().empty());
  EXPECT_EQ(log.Count("heal template makes nothing"), 1);
  EXPECT_EQ(spawner_->patternCounter, 6);
}

}  // namespace
}  // namespace deepdrill
