#pragma once
// A data folder of the test's own holding a best run of the ladder (a short one: the
// options' entry only asks that it reads as a replay), offered to ReplayWatch with a player
// that notes what it is asked to play. Everything is put back when it goes.

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "TempFolder.h"
#include "platform/Application.h"
#include "replay/Replay.h"
#include "replay/ReplayFolder.h"
#include "replay/ReplayStepWriter.h"
#include "replay/ReplayWatch.h"

namespace deepdrill::test {

class BestRunFolder {
 public:
  BestRunFolder() : data_("deepdrill-watch-") {
    ReplayWatch::SetDataFolder(data_.Path());
    ReplayWatch::SetPlayer([this](const std::filesystem::path& file) {
      played_.push_back(file);
      return true;
    });
  }
  ~BestRunFolder() {
    ReplayWatch::SetPlayer(nullptr);
    ReplayWatch::SetDataFolder({});
  }
  BestRunFolder(const BestRunFolder&) = delete;
  BestRunFolder& operator=(const BestRunFolder&) = delete;

  /// Saves a best run of the ladder.
  void SaveBestRun() const {
    Replay run;
    run.gameVersion = platform::Application::Version();
    run.start.random = {9u, 8u, 7u, 6u};
    ReplayStepWriter steps;
    steps.Add({});
    run.packedSteps = steps.Packed();
    run.outcome = {120, true, 3, steps.Count(), std::string(64, 'f')};
    ASSERT_TRUE(ReplayFolder(data_.Path()).Save(run, /*ladder=*/true, nullptr));
  }
  std::filesystem::path BestPath() const { return ReplayFolder(data_.Path()).BestPath(); }
  /// The files the player was asked to play, in order.
  const std::vector<std::filesystem::path>& Played() const { return played_; }

 private:
  TempFolder data_;
  std::vector<std::filesystem::path> played_;
};

}  // namespace deepdrill::test
