#pragma once
// ReplayFolder: the replays/ folder of the data folder. Each finished run is written there
// whole or not at all as run-<n>.ddreplay (n counts up); the last kKeptRuns are kept. The
// best run of the stage ladder is kept apart as best.ddreplay and never pruned: a ladder
// run replaces it only with a higher score. The best carries the earlier stages of its
// ladder run (Replay::earlier), so it proves its score from the run's fresh start; the run
// in progress is kept as ladder.ddreplay (its last cleared stage with the ones before it)
// for the next stage to carry on, in this start of the game or a later one.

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
  static constexpr std::string_view kLadderName = "ladder.ddreplay";
  static constexpr int kKeptRuns = 20;

  /// The replays folder of dataFolder (made when the first replay is saved).
  explicit ReplayFolder(const std::filesystem::path& dataFolder);

  /// Saves replay as the newest run and prunes the oldest beyond kKeptRuns; a ladder run
  /// that scores higher than the best one (or when the best cannot be read) becomes the
  /// best as well. False with *error set when a file could not be written.
  bool Save(const Replay& replay, bool ladder, std::string* error);

  const std::filesystem::path& Path() const { return folder_; }
  std::filesystem::path BestPath() const { return folder_ / kBestName; }
  std::filesystem::path LadderPath() const { return folder_ / kLadderName; }
  /// The kept runs, oldest first.
  std::vector<std::filesystem::path> Runs() const;

 private:
  bool Write(const std::filesystem::path& file, std::string_view bytes, std::string* error) const;
  // The stages of the ladder run in progress that stage carries on from: none for a stage
  // that starts afresh, or when the run so far is not kept or does not lead to it.
  std::vector<Replay> StagesBefore(const Replay& stage) const;
  void RemoveLeftovers() const;

  std::filesystem::path folder_;
};

}  // namespace deepdrill
