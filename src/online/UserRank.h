#pragma once
// The game's front to the online ranking: reports the best score and remembers whether the
// last rank loaded made the player a top ranker (the character shows an effect for it).

#include "platform/EngineStatic.h"

namespace deepdrill {

class UserRank {
 public:
  UserRank() = delete;

  /// True when the last rank loaded was 1 or within the top 5 %; false at the start of a run.
  static bool IsTopRanker() { return isTopRanker_; }
  static void SetIsTopRanker(bool value) { isTopRanker_ = value; }

  /// Sends score to the online ranking through the backend manager (nothing without one,
  /// or before the player is logged in).
  static void ReportScore(int score);
  /// Opens the game services' leaderboard "Best score" over the game.
  static void ShowLeaderboard();

  /// Name of the leaderboard ShowLeaderboard opens.
  static constexpr const char* kLeaderboardName = "Best score";

 private:
  // The running engine's: each engine is a new application run.
  static inline platform::EngineStatic<bool, UserRank> isTopRanker_;
};

}  // namespace deepdrill
