#include "level/MapColorManager.h"

#include <algorithm>

#include "level/BackgroundManager.h"
#include "level/PatternSpawner.h"
#include "platform/Random.h"
#include "playfield/Character.h"

namespace deepdrill {

void MapColorManager::Initialize(Character* character) {
  const int count = static_cast<int>(storages.size());
  if (count == 0) return;

  // A scene authored with fewer sets than usual still gets its last set as the home set
  // instead of reading past the list.
  const int home = std::min(kHomeColorIndex, count - 1);
  int index = home;
  if (PastIndex >= 0 && count >= 2) {
    // The home set and the others take turns: after the home set any other, after any
    // other the home set again.
    while (index == PastIndex) index = platform::Random::Range(0, count);
  }

  CurrentColorIndex = index;
  const ColorStorage& set = storages[static_cast<std::size_t>(index)];
  if (BackgroundManager* background = bgManager.Get()) {
    background->InitColor(set.mapColor, set.objectColor_Layer1, set.objectColor_Layer2, set.objectColor_Layer3);
  }
  if (PatternSpawner* spawner = blockSpawner.Get()) spawner->InitColor(set.blockColors, set.blockFontColor);
  if (character != nullptr) character->InitHoleColor(set.digHoleColor);
  PastIndex = index;
}

platform::Color MapColorManager::GetMapColor() const {
  if (CurrentColorIndex < 0 || CurrentColorIndex >= static_cast<int>(storages.size())) {
    return platform::Color::White();
  }
  return storages[static_cast<std::size_t>(CurrentColorIndex)].mapColor;
}

}  // namespace deepdrill
