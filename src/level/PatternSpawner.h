#pragma once
// Lays the shaft out row by row while the drill digs. A row is one block high and five
// columns wide; most rows hold a few heals, every fourth row is a block row, every fifth
// block row a full line, and after the stage's last full line comes the goal line. Block
// numbers grow with the drill's hit points and with the block rows made so far. In a
// mission the full lines never run out and the shaft is endless.
//
// Blocks, heals and wall segments come from pools made when the scene starts; an object is
// free while inactive, and a pool with none free grows by one.

#include <vector>

#include "game/GameTypes.h"
#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Math.h"
#include "platform/Ref.h"
#include "platform/Template.h"

namespace deepdrill::platform {
class Camera;
}  // namespace deepdrill::platform

namespace deepdrill {

class Character;
class DigGameManager;
class HealObject;
class LineObject;
class Obstacle;

class PatternSpawner : public platform::Component {
 public:
  // [SECTION] Authored references and values -------------------------------------------

  platform::Ref<platform::Camera> ScreenCamera;  // its bottom-left corner is the shaft's left edge
  platform::Template obstaclePrefab;
  platform::Template healPrefab;
  platform::Template linePrefab;
  platform::Template goalPrefab;
  int _obstacle_pool_count = 50;
  int _heal_pool_count = 30;
  int _line_pool_count = 50;
  platform::Ref<Character> character;
  int patternInterval = 4;          // every this-many rows is a block row
  int fullLinePatternInterval = 5;  // every this-many block rows is a full line
  int baseFullPatternCount = 2;     // full lines of a stage with no win in a row
  int blockLineFullCount = 5;       // cells in a block row
  int startMinStandardValue = 1;
  int startMaxStandardValue = 2;
  float startMinConstant = 0.1f;
  float startMaxConstant = 0.3f;
  float patternBlockMinConstant = 0.25f;
  float patternBlockMaxConstant = 0.5f;
  int patternMinStandardValue = 1;
  int patternMiddleStandardValue = 10;
  int patternMaxStandardValue = 50;  // also every block's maxHP
  float patternEmptyMinValueProb = 0.5f;
  int patternEmptyMinCount = 3;
  int patternEmptyMaxCount = 4;
  float fullpatternSmallMinValueProb = 0.5f;
  int fullpatternSmallMinCount = 1;
  int fullpatternSmallMaxCount = 2;
  float healAppearProb = 0.7f;
  int healAppearMinCount = 0;
  int healAppearMaxCount = 2;
  int starBlockMinValueCount = 25;
  float starBlockShowProb = 0.05f;
  float pattern_yValue = 0.0f;  // y of the next row

  // [SECTION] Run state ----------------------------------------------------------------

  std::vector<platform::Ref<Obstacle>> obstacles;  // pools, in creation order
  std::vector<platform::Ref<HealObject>> heals;
  std::vector<platform::Ref<LineObject>> lines;
  int _fullLinePatternInterval = 20;  // row period of full lines
  int fullPatternCreatedCount = 0;    // full lines before the goal
  int createdCount = 0;               // block rows made so far
  int fullLineCreatedCount = 0;       // full lines made so far
  int patternCounter = 2;             // index of the next row
  bool createdGoal = false;
  platform::Ref<DigGameManager> gameManager;
  platform::Ref<platform::GameObject> Tf_Character;
  float decreaseYValue = 1.0f;  // row height: the drill's box width
  bool IsGenHeal = false;
  bool AvoidMode = false;  // every block row keeps one empty cell
  std::vector<platform::Color> BlockColors;
  platform::Color BlockFontColor = platform::Color::Black();

  // [SECTION] Operations ---------------------------------------------------------------

  void Start() override;  // fills the pools

  void InitColor(const std::vector<platform::Color>& blockColors, platform::Color blockFontColor);
  // Prepares the stage and lays the first rows with the drill's hit points.
  void GameStartListener(bool isGenHeal, bool avoidMode, platform::Ref<platform::GameObject> _tf_character);
  // Makes the next row; nothing once the goal exists.
  void Create(int currentHP);
  // The distance the HUD treats as the whole stage: from the first row to the last full
  // line, plus 2.
  float PatternFullDistance() const;

  // The screen's shape changed and the drill took a new scale: everything laid so far, and
  // the rows still to come, take it too, about the shaft's middle sideways and pivotY
  // (where the drill stands) up and down. The HUD's stage depth follows.
  void RescaleField(float ratio, float pivotY);

  // The first inactive object of its pool, activated; when every one is in use, a new one
  // added to the pool. nullptr only when the template makes nothing.
  Obstacle* GetObstacle();
  HealObject* GetHealObject();
  LineObject* GetLineObject();

 private:
  void CreateHealRow(int rowIndex);
  void CreateBlockRow(int rowIndex, int currentHP);
  std::vector<int> BlockRowValues(int rowIndex, int currentHP);
  void PlaceBlockRow(const std::vector<int>& values);
  // The wall action of one block: segments on its right edge unless walls are not allowed
  // there (the first block row, the last column).
  void SpawnLines(LineSpawnType type, bool wallAllowed, platform::Ref<Obstacle> block);
  void CreateGoal();
  platform::Ref<platform::GameObject> goalObject_;  // the goal line once laid
  // Centre x of a column, from the camera's bottom-left world point now.
  float ColumnX(int column) const;
  float ScreenLeftX() const;

  bool IsMission() const;
  GameMode CurrentGameMode() const;
  int WinCount() const;

  // Logs one line the first time a pool cannot hand out an object within the current row.
  void ReportEmptyPool(const char* poolName);
  bool reportedEmptyPool_ = false;
};

}  // namespace deepdrill
