#pragma once
// The fixed catalogue of the character skins: price, background set, localised name, and
// the one skin that is earned by winning missions instead of bought. Adding a skin is adding
// its row to `SkinCV::skins` (with its look in the drill's rig and its "UI_SkinNameNN" name
// term); the count, the shop's pages and the reward skin follow from the rows.

#include <array>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "game/TORVEXMission.h"

namespace deepdrill {

/// One skin of the catalogue.
struct SkinRow {
  /// Price in coins; 0 for a skin that is not sold.
  int price = 0;
  /// Background set that comes with the skin.
  int bgIndex = 0;
  /// Above 0: not sold but awarded once every mission from 1 to this is won.
  int missionsToWin = 0;
};

class SkinCV {
 public:
  SkinCV() = delete;

  /// Rows in index order: row i is skin i, also its name "i" in the drill's rig.
  static constexpr std::array skins = std::to_array<SkinRow>({
      {0, 0, 0},  {5, 0, 0},  {10, 0, 0}, {15, 0, 0}, {20, 0, 0}, {25, 0, 0}, {30, 0, 0}, {35, 0, 0},
      {40, 0, 0}, {45, 0, 0}, {50, 0, 0}, {55, 0, 0}, {0, 0, 7},  {40, 1, 0}, {40, 1, 0}, {40, 1, 0},
  });
  static constexpr int SkinFullCount = static_cast<int>(skins.size());
  /// The skin awarded for winning missions, the row with missions to win (-1 without one).
  static constexpr int kMissionRewardSkin = [] {
    for (int i = 0; i < SkinFullCount; ++i) {
      if (skins[static_cast<std::size_t>(i)].missionsToWin > 0) return i;
    }
    return -1;
  }();

  /// Price in coins of a skin of the table; 0 for every other index (skin 0 and the reward
  /// skin are free).
  static int GetPrice(int index);
  /// Background set that comes with the skin; 0 outside the table (also for -1, no skin).
  static int GetBgIndex(int index);
  /// Localised "UI_SkinName00", "UI_SkinName01"...; empty outside the table.
  static std::string GetName(int index);
  /// True only for the skin awarded for winning missions.
  static bool IsMissionClearCondition(int index);
  /// How many missions (1 up to this) the reward skin needs won; 0 for every other skin.
  static int GetMissionClearTargetLevel(int index);
  /// Hands grant each mission-reward skin once every mission from 1 to its target level is
  /// won in missionList; the game grants it unequipped and leaves a skin already owned as
  /// it is. An empty grant is told nothing.
  static void CheckMissionClearReward(const std::vector<TORVEXMission>& missionList,
                                      const std::function<void(int skin)>& grant);
};

}  // namespace deepdrill
