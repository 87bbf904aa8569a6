#pragma once
// ReplayWatch: "watch the best run" of the options popup. The start-up code says where the
// player's replays are and who plays one for the player (another run of the program, in a
// window of its own, so nothing of the player's is touched); the popup offers the entry
// while there is a best run to watch.

#include <filesystem>
#include <functional>

namespace deepdrill {

class ReplayWatch {
 public:
  ReplayWatch() = delete;

  /// Plays a replay file for the player; false when it cannot (one already plays).
  using Player = std::function<bool(const std::filesystem::path& replay)>;

  /// The data folder whose replays are the player's; empty: none.
  static void SetDataFolder(const std::filesystem::path& dataFolder);
  /// Who plays a replay; empty: nobody, and no entry is offered.
  static void SetPlayer(Player player);

  /// True when a player is set and the best run of the ladder is a replay this game plays.
  static bool CanWatchBest();
  /// Plays the best run; false when there is none to play or it could not be started.
  static bool WatchBest();

 private:
  static std::filesystem::path BestPath();

  static inline std::filesystem::path dataFolder_;
  static inline Player player_;
};

}  // namespace deepdrill
