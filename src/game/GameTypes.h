#pragma once
// Small enums shared across the game's subsystems. The numeric values are part of the
// saved data and of the logs, so they are fixed.

namespace deepdrill {

/// How a run plays: plain, blocks whose numbers cycle, a drill that cannot be hurt, or a
/// speed that follows the hit points.
enum class GameMode : int {
  Normal = 0,
  CrazyBlock = 1,
  Invincible = 2,
  LifeEqualSpeed = 3,
};

/// Why a run ended.
enum class GameEndType : int {
  Die = 0,
  TimerEnd = 1,
  MissionClear = 2,
};

/// Which counter a mission's goal and HUD mark follow (die counts hit points down).
enum class CurMissionUIType : int {
  none = 0,
  distance = 1,
  score = 2,
  hp = 3,
  die = 4,
};

/// How many wall segments a block puts beside it.
enum class LineSpawnType : int {
  None = 0,
  One = 1,
  Two = 2,
};

/// The result screen's answer: give up, revive with an item, or revive by a video.
enum class RetryType : int {
  NoRetry = 0,
  UseItem = 1,
  ShowVideo = 2,
};

}  // namespace deepdrill
