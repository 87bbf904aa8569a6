#pragma once
// Picks the colour set of the stage when the scene starts and hands its colours to the
// background, the level generator and the drill. Stages of one app run alternate between
// set 4 and a random other set.

#include <vector>

#include "level/ColorStorage.h"
#include "platform/Component.h"
#include "platform/EngineStatic.h"
#include "platform/Math.h"
#include "platform/Ref.h"

namespace deepdrill {

class BackgroundManager;
class Character;
class PatternSpawner;

class MapColorManager : public platform::Component {
 public:
  /// The set used first and after every other set.
  static constexpr int kHomeColorIndex = 4;

  // Set of the previous stage in this app run; -1 before the first. Survives scene loads;
  // each engine is a new app run.
  static inline platform::EngineStatic<int, MapColorManager, -1> PastIndex;

  platform::Ref<BackgroundManager> bgManager;
  platform::Ref<PatternSpawner> blockSpawner;
  std::vector<ColorStorage> storages;  // at least five: set 4 is the first one used
  int CurrentColorIndex = 0;

  // Chooses this stage's set and tints the background, the blocks and the drill's hole.
  // Missing receivers are skipped; with no sets at all nothing is chosen or tinted.
  void Initialize(Character* character);
  // mapColor of the current set; a neutral white when there is no such set.
  platform::Color GetMapColor() const;
};

}  // namespace deepdrill
