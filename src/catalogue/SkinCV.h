#pragma once
// The fixed catalogue of the 16 character skins: price, background set, localised name, and
// the one skin that is earned by winning missions instead of bought.

#include <string>
#include <vector>

#include "game/TORVEXMission.h"

namespace deepdrill {

class SkinCV {
 public:
  SkinCV() = delete;

  static constexpr int SkinFullCount = 16;

  /// Price in coins for 1 to 15; 0 for every other index (skin 0 and the reward skin are free).
  static int GetPrice(int index);
  /// Background set that comes with the skin: 1 for 13 to 15, else 0 (also for -1, no skin).
  static int GetBgIndex(int index);
  /// Localised "UI_SkinName00".."UI_SkinName15"; empty outside 0 to 15.
  static std::string GetName(int index);
  /// True only for the skin awarded for winning missions.
  static bool IsMissionClearCondition(int index);
  /// How many missions (1 up to this) the reward skin needs won; 0 for every other skin.
  static int GetMissionClearTargetLevel(int index);
  /// Grants each mission-reward skin, unequipped, once every mission from 1 to its target
  /// level is won in missionList; a skin already owned is left as it is.
  static void CheckMissionClearReward(const std::vector<TORVEXMission>& missionList);
};

}  // namespace deepdrill
