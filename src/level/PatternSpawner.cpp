// PatternSpawner: pools, the stage's start burst, row making and the stage length.
//
//   [SECTION] Pools          filled at scene start, handed out first-inactive-first
//   [SECTION] Stage          colours, the start burst, the whole-stage distance
//   [SECTION] Rows           heal rows, block rows (values, placing, walls), the goal
//   [SECTION] Helpers        geometry and the controller's mode, mission flag and streak

#include "level/PatternSpawner.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "game/CV.h"
#include "game/DigGameManager.h"
#include "level/MapColorManager.h"
#include "platform/Camera.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "playfield/Character.h"
#include "playfield/GoalLine.h"
#include "playfield/HealObject.h"
#include "playfield/LineObject.h"
#include "playfield/Obstacle.h"
#include "services/Utilities.h"
#include "ui/GameUI.h"
#include "ui/UIManager.h"

namespace deepdrill {

using platform::GameObject;
using platform::Random;
using platform::Ref;
using platform::Vector3;

namespace {

constexpr float kFieldZ = -5.0f;
constexpr float kGoalZ = -4.9f;
// Distance the HUD adds beyond the last full line.
constexpr float kStageDistanceTail = 2.0f;
// Share of the largest block number that a crazy-block row always holds.
constexpr float kCrazyBlockShare = 0.7f;

// ceil of a single-precision product: the block ranges are defined on floats, so 0.3 * 50
// must round up to 16 as it does there.
int CeilToInt(float value) { return static_cast<int>(std::ceil(value)); }

// Authored periods below 1 would make every modulo undefined; treat them as every row.
int Period(int value) { return std::max(1, value); }

// Pools keep the component of each pooled object; the object is created from the template
// and switched off at once, so a new one is free like any returned one. nullptr when the
// template makes nothing that carries T.
template <class T>
T* AddToPool(std::vector<Ref<T>>& pool, const platform::Template& buildTemplate, const char* name) {
  if (!buildTemplate) return nullptr;
  GameObject* object = platform::Instantiate(buildTemplate, nullptr, name);
  if (object == nullptr) return nullptr;
  T* component = object->GetComponent<T>();
  if (component == nullptr) component = object->GetComponentInChildren<T>(true);
  object->SetActive(false);
  if (component == nullptr) return nullptr;
  pool.emplace_back(component);
  return component;
}

template <class T>
void FillPool(std::vector<Ref<T>>& pool, const platform::Template& buildTemplate, int count, const char* name) {
  for (int i = 0; i < count; ++i) AddToPool(pool, buildTemplate, name);
}

// The first free object of the pool, switched on. When every one is out the pool grows by
// one: the start burst of a fast stage lays four rows per unit of speed at once, and the
// drill's speed has no ceiling, so no authored size would always do.
template <class T>
T* TakeFromPool(std::vector<Ref<T>>& pool, const platform::Template& buildTemplate, const char* name) {
  T* item = nullptr;
  for (const Ref<T>& entry : pool) {
    T* candidate = entry.Get();
    if (candidate == nullptr || candidate->GetGameObject().ActiveSelf()) continue;
    item = candidate;
    break;
  }
  if (item == nullptr) item = AddToPool(pool, buildTemplate, name);
  if (item == nullptr) return nullptr;
  item->GetGameObject().SetActive(true);
  return item;
}

}  // namespace

// [SECTION] Pools ----------------------------------------------------------------------

void PatternSpawner::Start() {
  FillPool(obstacles, obstaclePrefab, _obstacle_pool_count, "Obstacle");
  FillPool(heals, healPrefab, _heal_pool_count, "HealObject");
  FillPool(lines, linePrefab, _line_pool_count, "LineObject");
  gameManager = DigGameManager::Instance();
  if (Character* drill = character.Get()) decreaseYValue = 2.0f * drill->boxHalfWidth;
}

Obstacle* PatternSpawner::GetObstacle() { return TakeFromPool(obstacles, obstaclePrefab, "Obstacle"); }
HealObject* PatternSpawner::GetHealObject() { return TakeFromPool(heals, healPrefab, "HealObject"); }
LineObject* PatternSpawner::GetLineObject() { return TakeFromPool(lines, linePrefab, "LineObject"); }

void PatternSpawner::ReportEmptyPool(const char* poolName) {
  if (reportedEmptyPool_) return;
  reportedEmptyPool_ = true;
  platform::Log::Warning(std::string("PatternSpawner: the ") + poolName + " template makes nothing to pool; row " +
                         std::to_string(patternCounter) + " holds only what it could take");
}

// [SECTION] Stage ----------------------------------------------------------------------

void PatternSpawner::InitColor(const std::vector<platform::Color>& blockColors, platform::Color blockFontColor) {
  BlockColors = blockColors;
  BlockFontColor = blockFontColor;
}

void PatternSpawner::GameStartListener(bool isGenHeal, bool avoidMode, Ref<GameObject> _tf_character) {
  Tf_Character = _tf_character;
  IsGenHeal = isGenHeal;
  AvoidMode = avoidMode;
  _fullLinePatternInterval = patternInterval * fullLinePatternInterval;
  patternCounter = patternInterval - 2;
  fullPatternCreatedCount = std::min(CV::FullPatternCreatedMaxvalue, WinCount() + baseFullPatternCount);

  Character* drill = character.Get();
  if (drill == nullptr) return;
  // Enough rows to fill the screen below the drill at its run speed.
  const int burst = patternInterval * static_cast<int>(drill->speed);
  for (int i = 0; i < burst; ++i) Create(drill->HP);
}

float PatternSpawner::PatternFullDistance() const {
  if (fullPatternCreatedCount <= 0) return kStageDistanceTail;
  const int blockPeriod = Period(patternInterval);
  const int fullPeriod = Period(patternInterval * fullLinePatternInterval);
  float distance = 0.0f;
  int blockRows = 0;
  int fullLines = 0;
  for (int k = patternInterval - 2;; ++k) {
    if (k % blockPeriod == 0) {
      ++blockRows;
      if (blockRows > 1 && k % fullPeriod == 0 && ++fullLines >= fullPatternCreatedCount) break;
    }
    distance += decreaseYValue;
  }
  return distance + kStageDistanceTail;
}

// [SECTION] Rows -----------------------------------------------------------------------

void PatternSpawner::Create(int currentHP) {
  if (createdGoal) return;
  reportedEmptyPool_ = false;
  const int k = patternCounter;
  if (k % Period(patternInterval) != 0) {
    CreateHealRow(k);
  } else if (fullLineCreatedCount >= fullPatternCreatedCount) {
    // The goal closes the stage where the next block row would have stood.
    CreateGoal();
    return;
  } else {
    CreateBlockRow(k, currentHP);
  }
  patternCounter += 1;
  pattern_yValue -= decreaseYValue;
}

void PatternSpawner::CreateHealRow(int rowIndex) {
  if (!IsGenHeal) return;
  // The rows above the first block row always get their heals, so a run never starts dry.
  if (rowIndex >= patternInterval && !(Random::Value() <= healAppearProb)) return;

  const int columns = std::max(0, blockLineFullCount);
  const int count = std::clamp(Random::Range(healAppearMinCount, healAppearMaxCount + 1), 0, columns);
  std::vector<bool> picked(static_cast<std::size_t>(columns), false);
  for (int chosen = 0; chosen < count;) {
    const int column = Random::Range(0, columns);
    if (picked[static_cast<std::size_t>(column)]) continue;
    picked[static_cast<std::size_t>(column)] = true;
    ++chosen;
  }

  for (int i = 0; i < columns; ++i) {
    if (!picked[static_cast<std::size_t>(i)]) continue;
    HealObject* heal = GetHealObject();
    if (heal == nullptr) {
      ReportEmptyPool("heal");
      continue;
    }
    const int value = Random::Range(0, CV::MaxHealValue) + 1;
    // Placed before it is set up, so its first left-behind check sees its new height.
    heal->GetTransform().SetPosition(Vector3{ColumnX(i), pattern_yValue, kFieldZ});
    heal->Initialize(value, Tf_Character);
  }
}

void PatternSpawner::CreateBlockRow(int rowIndex, int currentHP) {
  std::vector<int> values = BlockRowValues(rowIndex, currentHP);

  if (CurrentGameMode() == GameMode::CrazyBlock && static_cast<int>(values.size()) >= blockLineFullCount &&
      !values.empty()) {
    // The last of the equal largest gives way to the crazy number.
    auto largest = values.begin();
    for (auto it = values.begin(); it != values.end(); ++it) {
      if (*it >= *largest) largest = it;
    }
    values.erase(largest);
    values.push_back(static_cast<int>(static_cast<float>(patternMaxStandardValue) * kCrazyBlockShare));
  }

  Zembra::Utilities::ShuffleList(values, Random::Range(0, 5));
  PlaceBlockRow(values);
  createdCount += 1;
}

std::vector<int> PatternSpawner::BlockRowValues(int rowIndex, int currentHP) {
  using Zembra::Utilities;
  const int cells = std::max(0, blockLineFullCount);
  const float hp = static_cast<float>(currentHP);
  std::vector<int> values;
  values.reserve(static_cast<std::size_t>(cells));

  if (createdCount == 0) {
    const int lo = Utilities::Clamp(Random::Range(startMinStandardValue, CeilToInt(startMinConstant * hp)), 1,
                                    patternMaxStandardValue);
    const int hi = Utilities::Clamp(Random::Range(startMaxStandardValue, CeilToInt(startMaxConstant * hp)), 1,
                                    patternMaxStandardValue);
    if (AvoidMode) values.push_back(0);
    while (static_cast<int>(values.size()) < cells) values.push_back(Random::Range(lo, hi + 1));
    return values;
  }

  const float rows = static_cast<float>(createdCount);
  const int lo = Utilities::Clamp(CeilToInt(patternBlockMinConstant * hp * rows), patternMinStandardValue,
                                  patternMiddleStandardValue);
  const int hi = Utilities::Clamp(CeilToInt(patternBlockMaxConstant * hp * rows), patternMiddleStandardValue,
                                  patternMaxStandardValue);

  if (rowIndex % Period(_fullLinePatternInterval) != 0) {
    const int empty = Random::Value() <= patternEmptyMinValueProb ? patternEmptyMinCount : patternEmptyMaxCount;
    for (int i = 0; i < empty && static_cast<int>(values.size()) < cells; ++i) values.push_back(0);
    while (static_cast<int>(values.size()) < cells) values.push_back(Random::Range(lo, (lo + hi) / 2));
    return values;
  }

  fullLineCreatedCount += 1;
  // A mission's goal keeps moving one full line away: its shaft never ends.
  if (IsMission()) fullPatternCreatedCount += 1;
  const int small = Random::Value() <= fullpatternSmallMinValueProb ? fullpatternSmallMinCount : fullpatternSmallMaxCount;
  if (AvoidMode) values.push_back(0);
  for (int placed = 0; static_cast<int>(values.size()) < cells; ++placed) {
    values.push_back(placed < small ? Random::Range(1, lo) : Random::Range(lo, hi));
  }
  return values;
}

void PatternSpawner::PlaceBlockRow(const std::vector<int>& values) {
  const bool firstBlockRow = createdCount == 0;
  const int lastCell = static_cast<int>(values.size()) - 1;
  const GameMode mode = CurrentGameMode();

  for (int i = 0; i <= lastCell; ++i) {
    Obstacle* block = GetObstacle();
    if (block == nullptr) {
      ReportEmptyPool("block");
      continue;
    }
    const int value = values[static_cast<std::size_t>(i)];
    block->GetTransform().SetPosition(Vector3{ColumnX(i), pattern_yValue, kFieldZ});
    const bool star = value >= starBlockMinValueCount && Random::Value() <= starBlockShowProb;

    Ref<Obstacle> blockRef(block);
    const bool wallAllowed = !firstBlockRow && i != lastCell;
    auto walls = [blockRef, wallAllowed](PatternSpawner& spawner, LineSpawnType type) {
      spawner.SpawnLines(type, wallAllowed, blockRef);
    };
    block->Initialize(mode, value, patternMaxStandardValue, star, BlockColors, BlockFontColor, Tf_Character,
                      platform::WhileAlive(this, walls));
  }
}

void PatternSpawner::SpawnLines(LineSpawnType type, bool wallAllowed, Ref<Obstacle> block) {
  if (type == LineSpawnType::None || !wallAllowed) return;
  Obstacle* owner = block.Get();
  if (owner == nullptr) return;

  const int lowerOrUpper = Random::Range(0, 2);
  const float halfWidth = character ? character->boxHalfWidth : decreaseYValue * 0.5f;
  const float blockScaleX = owner->GetTransform().LocalScale().x;
  const float offset = blockScaleX != 0.0f ? halfWidth / blockScaleX : halfWidth;

  for (int place = 0; place < 2; ++place) {
    if (!(type == LineSpawnType::Two || (type == LineSpawnType::One && place == lowerOrUpper))) continue;
    LineObject* segment = GetLineObject();
    if (segment == nullptr) {
      ReportEmptyPool("wall segment");
      continue;
    }
    const bool upper = place == 0;
    platform::Transform& segmentTf = segment->GetTransform();
    // Laid out in the block's own space so the segment lands on its right edge corner
    // whatever the block's scale, then handed back to the scene root.
    segmentTf.SetParent(&owner->GetTransform(), true);
    segmentTf.SetLocalPosition(Vector3{offset, upper ? offset : -offset, 0.0f});
    segment->Initialize(upper, Tf_Character);
    segmentTf.SetParent(nullptr, true);
  }
}

void PatternSpawner::CreateGoal() {
  createdGoal = true;
  if (!goalPrefab) return;
  GameObject* goalObject = platform::Instantiate(goalPrefab, nullptr, "GoalLine");
  if (goalObject == nullptr) return;
  goalObject_ = goalObject;
  goalObject->GetTransform().SetPosition(Vector3{0.0f, pattern_yValue, kGoalZ});
  GoalLine* goal = goalObject->GetComponent<GoalLine>();
  if (goal == nullptr) goal = goalObject->GetComponentInChildren<GoalLine>(true);
  if (goal == nullptr) return;

  MapColorManager* colors = nullptr;
  if (DigGameManager* manager = gameManager.Get()) colors = manager->colorManager.Get();
  if (colors == nullptr) colors = platform::FindObjectOfType<MapColorManager>();
  goal->Initialize(colors != nullptr ? colors->GetMapColor() : platform::Color::White());
}

void PatternSpawner::RescaleField(float ratio, float pivotY) {
  if (!(ratio > 0.0f)) return;
  const auto place = [&](platform::Transform& tf) {
    const Vector3 p = tf.Position();
    tf.SetPosition(Vector3{p.x * ratio, pivotY + (p.y - pivotY) * ratio, p.z});
  };
  // Idle pool objects are placed again when they are next taken.
  const auto placePool = [&](auto& pool) {
    for (const auto& entry : pool) {
      if (auto* item = entry.Get(); item != nullptr && item->GetGameObject().ActiveSelf()) place(item->GetTransform());
    }
  };
  placePool(obstacles);
  placePool(heals);
  placePool(lines);
  if (GameObject* goalLine = goalObject_.Get()) place(goalLine->GetTransform());
  pattern_yValue = pivotY + (pattern_yValue - pivotY) * ratio;
  decreaseYValue *= ratio;

  // The HUD measures depth down from y 0: the stage's depth scales below the pivot alike.
  if (UIManager* ui = UIManager::Instance(); ui != nullptr && ui->gameUI) ui->gameUI->RescaleStage(-pivotY, ratio);
}

// [SECTION] Helpers --------------------------------------------------------------------

float PatternSpawner::ScreenLeftX() const {
  const platform::Camera* camera = ScreenCamera.Get();
  if (camera == nullptr) camera = platform::Camera::Main();
  if (camera == nullptr) return 0.0f;
  return camera->ScreenToWorldPoint(Vector3{0.0f, 0.0f, 0.0f}).x;
}

float PatternSpawner::ColumnX(int column) const {
  const float left = ScreenLeftX();
  return left + std::fabs(0.2f * left) * static_cast<float>(2 * column + 1);
}

bool PatternSpawner::IsMission() const {
  const DigGameManager* manager = gameManager.Get();
  if (manager == nullptr) manager = DigGameManager::Instance();
  return manager != nullptr && manager->IsMissionMode;
}

GameMode PatternSpawner::CurrentGameMode() const {
  const DigGameManager* manager = gameManager.Get();
  if (manager == nullptr) manager = DigGameManager::Instance();
  return manager != nullptr ? manager->gameMode : GameMode::Normal;
}

int PatternSpawner::WinCount() const {
  const DigGameManager* manager = gameManager.Get();
  if (manager == nullptr) manager = DigGameManager::Instance();
  return manager != nullptr ? manager->data.WinCount : 0;
}

}  // namespace deepdrill
