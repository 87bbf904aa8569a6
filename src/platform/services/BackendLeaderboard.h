#pragma once
// The platform leaderboard screen of the game services: the best entries of one of the
// backend's rankings, by its title, over the game, with a close button
// ("LeaderboardClose"). It reads the ranking when it opens.

#include <string>

namespace deepdrill::platform {

class GameObject;

/// Shows leaderboards over the game; main thread, a live engine.
class BackendLeaderboard {
 public:
  BackendLeaderboard() = delete;

  /// Name of the close button.
  static constexpr const char* kCloseButtonName = "LeaderboardClose";
  /// Entries listed, best first.
  static constexpr int kShownEntries = 10;

  /// Opens the leaderboard of the ranking titled title from the game's backend client:
  /// rank, nickname and score of its best entries, or one line saying why there are none
  /// (not signed in, no such ranking, no entry yet). Returns the overlay object (nullptr
  /// without an engine).
  static GameObject* Show(const std::string& title);
};

}  // namespace deepdrill::platform
