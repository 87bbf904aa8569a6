#include "replay/ReplayWatch.h"

#include <utility>

#include "replay/Replay.h"
#include "replay/ReplayFolder.h"

namespace deepdrill {

void ReplayWatch::SetDataFolder(const std::filesystem::path& dataFolder) { dataFolder_ = dataFolder; }

void ReplayWatch::SetPlayer(Player player) { player_ = std::move(player); }

std::filesystem::path ReplayWatch::BestPath() {
  return dataFolder_.empty() ? std::filesystem::path() : ReplayFolder(dataFolder_).BestPath();
}

bool ReplayWatch::CanWatchBest() {
  if (!player_ || dataFolder_.empty()) return false;
  // A best from another version, or damaged, plays nothing: no entry is offered for it.
  return Replay::Load(BestPath().string(), nullptr).has_value();
}

bool ReplayWatch::WatchBest() { return CanWatchBest() && player_(BestPath()); }

}  // namespace deepdrill
