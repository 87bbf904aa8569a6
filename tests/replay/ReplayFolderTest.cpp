// The replays folder: each run written whole as the newest, the last twenty kept, the best
// run of the ladder kept apart and never pruned, and a write that fails or is cut short
// leaving no file that passes for a replay.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "TempFolder.h"
#include "platform/Application.h"
#include "replay/Replay.h"
#include "replay/ReplayFolder.h"
#include "replay/ReplayStepWriter.h"

namespace deepdrill {
namespace {

namespace fs = std::filesystem;

Replay RunScoring(int score) {
  Replay replay;
  replay.gameVersion = platform::Application::Version();
  replay.start.random = {1u, 2u, 3u, 4u};
  ReplayStepWriter writer;
  for (int i = 0; i < 40; ++i) writer.Add({});
  replay.packedSteps = writer.Packed();
  replay.outcome = {score, false, 0, writer.Count(), std::string(64, '0')};
  replay.checkpoints.assign(static_cast<std::size_t>(Replay::CheckpointCount(writer.Count())), 7u);
  return replay;
}

int ScoreOf(const fs::path& file) {
  const std::optional<Replay> replay = Replay::Load(file.string(), nullptr);
  return replay ? replay->outcome.score : -1;
}

std::vector<std::string> Names(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// A stage of the ladder after wins stages cleared in a row, carrying score and hp in.
Replay StageOfRun(int wins, int score, int hp, int endScore, bool cleared, int endHP) {
  Replay replay = RunScoring(endScore);
  replay.start.stage = 10 + wins;
  replay.start.wins = wins;
  replay.start.score = score;
  replay.start.best = score;
  replay.start.hp = hp;
  replay.outcome.cleared = cleared;
  replay.outcome.hp = endHP;
  return replay;
}

TEST(ReplayFolderTest, TheBestCarriesTheEarlierStagesOfItsLadderRunAcrossStartsOfTheGame) {
  const test::TempFolder data("deepdrill-replays-");
  const Replay first = StageOfRun(0, 0, 0, 100, true, 20);
  const Replay second = StageOfRun(1, 100, 20, 250, true, 12);
  const Replay third = StageOfRun(2, 250, 12, 300, false, 0);
  ASSERT_TRUE(ReplayFolder(data.Path()).Save(first, true, nullptr));
  // The game starts again between the stages: the run so far is read from the folder.
  ASSERT_TRUE(ReplayFolder(data.Path()).Save(second, true, nullptr));
  ReplayFolder folder(data.Path());
  ASSERT_TRUE(folder.Save(third, true, nullptr));
  const std::optional<Replay> best = Replay::Load(folder.BestPath().string(), nullptr);
  ASSERT_TRUE(best.has_value());
  EXPECT_EQ(best->outcome.score, 300);
  EXPECT_EQ(best->earlier, (std::vector<Replay>{first, second}));
  EXPECT_EQ(best->ChainBreak(), "");
  // Each run's own file holds its stage alone; a stage not cleared ends the run so far.
  EXPECT_EQ(Replay::Load(folder.Runs().back().string(), nullptr), third);
  EXPECT_FALSE(fs::exists(folder.LadderPath()));

  // A new run: its first stage keeps nothing of the last run, and a stage that does not
  // follow the run kept so far (its stages lost) is kept alone, no run of its own.
  ASSERT_TRUE(folder.Save(StageOfRun(0, 0, 0, 50, true, 25), true, nullptr));
  ASSERT_TRUE(folder.Save(StageOfRun(1, 60, 25, 400, true, 5), true, nullptr));
  const std::optional<Replay> lonely = Replay::Load(folder.BestPath().string(), nullptr);
  ASSERT_TRUE(lonely.has_value());
  EXPECT_EQ(lonely->outcome.score, 400);
  EXPECT_TRUE(lonely->earlier.empty());
  EXPECT_NE(lonely->ChainBreak(), "");
  EXPECT_TRUE(Replay::Load(folder.LadderPath().string(), nullptr)->earlier.empty());
}

TEST(ReplayFolderTest, KeepsTheLastTwentyRunsAndTheBestOfTheLadderApart) {
  const test::TempFolder data("deepdrill-replays-");
  ReplayFolder folder(data.Path());
  // Scores of the ladder rise to a best in the third run, then stay below it; missions
  // score higher still but are no runs of the ladder.
  for (int run = 1; run <= 30; ++run) {
    const bool ladder = run % 4 != 0;
    const int score = ladder ? (run == 3 ? 5000 : run * 10) : 90000;
    std::string error;
    ASSERT_TRUE(folder.Save(RunScoring(score), ladder, &error)) << error;
  }
  const std::vector<fs::path> runs = folder.Runs();
  ASSERT_EQ(runs.size(), static_cast<std::size_t>(ReplayFolder::kKeptRuns));
  EXPECT_EQ(runs.front().filename(), "run-000011.ddreplay");
  EXPECT_EQ(runs.back().filename(), "run-000030.ddreplay");
  EXPECT_EQ(ScoreOf(runs.back()), 300);
  EXPECT_EQ(ScoreOf(folder.BestPath()), 5000) << "the third run stays the best long after it was pruned";
  EXPECT_EQ(Names(folder.Path()).size(), runs.size() + 1) << "nothing else is left in the folder";

  // A higher score of the ladder takes its place.
  ASSERT_TRUE(folder.Save(RunScoring(5001), true, nullptr));
  EXPECT_EQ(ScoreOf(folder.BestPath()), 5001);
  EXPECT_EQ(folder.Runs().back().filename(), "run-000031.ddreplay");
}

TEST(ReplayFolderTest, ABestThatCannotBeReadIsReplacedByTheNextLadderRun) {
  const test::TempFolder data("deepdrill-replays-");
  ReplayFolder folder(data.Path());
  ASSERT_TRUE(folder.Save(RunScoring(900), true, nullptr));
  std::ofstream(folder.BestPath(), std::ios::trunc) << "not a replay";
  ASSERT_TRUE(folder.Save(RunScoring(10), true, nullptr));
  EXPECT_EQ(ScoreOf(folder.BestPath()), 10);
}

TEST(ReplayFolderTest, AWriteCutShortLeavesNoReplayAndItsLeftoverGoesWithTheNextSave) {
  const test::TempFolder data("deepdrill-replays-");
  ReplayFolder folder(data.Path());
  ASSERT_TRUE(folder.Save(RunScoring(1), true, nullptr));
  // What a game killed in the middle of a write leaves: its side file, half written.
  const fs::path leftover = folder.Path() / ".run-000002.ddreplay.partial";
  std::ofstream(leftover) << RunScoring(2).Encode().substr(0, 100);
  EXPECT_EQ(folder.Runs().size(), 1u) << "a side file is no run";
  ASSERT_TRUE(folder.Save(RunScoring(3), true, nullptr));
  EXPECT_FALSE(fs::exists(leftover));
  EXPECT_EQ(Names(folder.Path()), (std::vector<std::string>{"best.ddreplay", "run-000001.ddreplay", "run-000002.ddreplay"}));
}

TEST(ReplayFolderTest, AWriteThatFailsSaysSoAndLeavesNothingBehind) {
  const test::TempFolder data("deepdrill-replays-");
  ReplayFolder folder(data.Path());
  // A folder stands where the next run's file would go: the rename onto it fails.
  fs::create_directories(folder.Path() / "run-000001.ddreplay" / "in-the-way");
  std::string error;
  EXPECT_FALSE(folder.Save(RunScoring(4), true, &error));
  EXPECT_NE(error.find("rename"), std::string::npos) << error;
  EXPECT_EQ(Names(folder.Path()), std::vector<std::string>{"run-000001.ddreplay"});
}

}  // namespace
}  // namespace deepdrill
