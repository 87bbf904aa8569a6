#pragma once
// The game's shared tuning values: hit points, speeds, timings, counts and rewards that
// several subsystems read. Fixed at compile time, so every reader sees the same value from
// the first frame on; catalogue tables (missions, skins) live with their catalogues.

namespace deepdrill {

class CV {
 public:
  CV() = delete;

  /// Completed plays since launch at which the start-up asks for a store rating.
  static constexpr int ShowAppRateGamePlayCount = 3;
  /// Start HP of a run whose start HP is 0 or less, and the HP a revive restores.
  static constexpr int CharacterBaseHP = 20;
  /// Low-HP threshold: warning and smoke at or below it, fire and fast pulse below half.
  static constexpr int CharacterAlertHP = 10;
  /// Speed step per consecutive stage clear (scaled by W * atan(W), radians).
  static constexpr float IncreaseSpeedForWinCount = 0.3f;
  /// Length of the fever state, seconds.
  static constexpr int CharacterFeverTime = 5;
  /// World units per metre of dug distance.
  static constexpr float CharaterPosToMeter = 1.0f;
  /// Largest value a heal pickup can carry (drawn from 1 to this).
  static constexpr int MaxHealValue = 5;
  /// Cap on the number of full-width block rows in one stage.
  static constexpr int FullPatternCreatedMaxvalue = 15;
  /// Seconds between two number steps of a crazy block.
  static constexpr float CrazyModeBlockIncreaseDelay = 0.14f;
  /// Speed units added per hit point when speed follows HP.
  static constexpr float LifeEqualSpeedRate = 0.045f;
  /// Revive items granted by one "Revive" purchase.
  static constexpr int PurchaseReviveItemCount = 10;
  /// Bonus coins for watching the level-clear video (the button shows this + 1).
  static constexpr int GetBonusCoinCount_Result = 2;
};

}  // namespace deepdrill
