#pragma once
// ReplayFolder: the replays/ folder of the data folder. Each finished run is written there
// whole or not at all as run-<n>.ddreplay (n counts up); the last kKeptRuns are kept. The
// best run of the stage ladder is kept apart as best.ddreplay and never pruned: a ladder
// run replaces it only with a higher score.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "replay/Replay.h"

namespace deepdrill {

class ReplayFolder {
 public:
  static constexpr std::string_view kFolderName = "replays";
  static constexpr std::string_view kBestName = "best.ddreplay";
  static constexpr int kKeptRuns = 20;

  /// The replays folder of dataFolder (made when the first replay is saved).
  explicit ReplayFolder(const std::filesystem::path& dataFolder);

  /// Saves replay as the newest run and prunes the oldest beyond kKeptRuns; a ladder run
  /// that scores higher than the best one (or when the best cannot be read) becomes the
  /// best as well. False with *error set when a file could not be written.
  bool Save(const Replay& replay, bool ladder, std::string* error);

  const std::filesystem::path& Path() const { return folder_; }
  std::filesystem::path BestPath() const { return folder_ / kBestName; }
  /// The kept runs, oldest first.
  std::vector<std::filesystem::path> Runs() const;

 private:
  bool Write(const std::filesystem::path& file, std::string_view bytes, std::string* error) const;
  void RemoveLeftovers() const;

  std::filesystem::path folder_;
};

}  // namespace deepdrill
