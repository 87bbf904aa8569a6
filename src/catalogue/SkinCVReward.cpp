#include "catalogue/SkinCV.h"

#include <cstddef>
#include <functional>
#include <vector>

namespace deepdrill {

void SkinCV::CheckMissionClearReward(const std::vector<TORVEXMission>& missionList,
                                     const std::function<void(int skin)>& grant) {
  if (!grant) return;
  for (int index = 0; index < SkinFullCount; ++index) {
    if (!IsMissionClearCondition(index)) continue;
    // Each of the missions 1..target must be won; counting distinct numbers keeps a record
    // with repeated entries from earning the skin early.
    const int target = GetMissionClearTargetLevel(index);
    if (target <= 0) continue;
    std::vector<bool> wonNumber(static_cast<std::size_t>(target) + 1, false);
    int won = 0;
    for (const TORVEXMission& mission : missionList) {
      if (mission.Number < 1 || mission.Number > target || !mission.IsClear) continue;
      if (!wonNumber[static_cast<std::size_t>(mission.Number)]) {
        wonNumber[static_cast<std::size_t>(mission.Number)] = true;
        ++won;
      }
    }
    if (won >= target) grant(index);
  }
}

}  // namespace deepdrill
