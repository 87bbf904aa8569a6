#pragma once
// One row of the mission table: everything a mission run needs to start and to be judged.

#include "game/GameTypes.h"

namespace deepdrill {

struct MissionInformation {
  /// Mission number, 1 to 27; 0 in the empty record.
  int number = 0;
  GameMode mode = GameMode::Normal;
  /// Start hit points: above 0 that many, 0 the base HP, -1 unlimited (invincible runs).
  int hp = 0;
  /// Factor on the character's start speed.
  float speedRate = 0.0f;
  /// Whether heal pickups appear in the run.
  bool isGenHeal = false;
  /// Time limit in seconds; 0 = none.
  int time = 0;
  /// Which counter the goal and the HUD mark follow.
  CurMissionUIType missionUIType = CurMissionUIType::none;
  /// Goal value shown in the HUD mark; 0 when the mark has none.
  int MaxValue = 0;

  constexpr bool operator==(const MissionInformation&) const = default;
};

}  // namespace deepdrill
