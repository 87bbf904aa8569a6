// The program and its replays: every run of a play leaves one in the data folder, --verify
// judges a file with one JSON line and its exit status, and --replay plays one back without
// reading or writing anything of the player's.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "ProgramRun.h"
#include "TempFolder.h"
#include "replay/Replay.h"

#ifdef DEEPDRILL_PROGRAM

namespace {

namespace fs = std::filesystem;

using deepdrill::test::Args;
using deepdrill::test::ProgramRun;
using deepdrill::test::RunProgram;
using deepdrill::test::Words;

// The line of JSON the program printed (a replay's verdict), or an empty text.
std::string VerdictLine(const std::string& output) {
  for (std::size_t at = 0; at < output.size();) {
    const std::size_t end = std::min(output.find('\n', at), output.size());
    if (output.compare(at, 12, "{\"verified\":") == 0) return output.substr(at, end - at);
    at = end + 1;
  }
  return {};
}

// Every file below folder with its bytes.
std::map<std::string, std::string> Contents(const fs::path& folder) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    if (!entry.is_regular_file()) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    files[fs::relative(entry.path(), folder).string()].assign(std::istreambuf_iterator<char>(in),
                                                                std::istreambuf_iterator<char>());
  }
  return files;
}

class ReplayProgramTest : public ::testing::Test {
 protected:
  // One play of the built-in player for the suite: two stages cleared, so two replays.
  static void SetUpTestSuite() {
    folder_ = new deepdrill::test::TempFolder("deepdrill-replay-program-");
    fs::create_directories(folder_->Path());
    const ProgramRun played = RunProgram(Words("--headless --autoplay --frames 6000 --seed 3 --clock 2026-12-22T09:30:00") +
                                         Args{"--data-dir", Data().string()});
    ASSERT_EQ(played.status, 0) << played.output;
  }
  static void TearDownTestSuite() {
    delete folder_;
    folder_ = nullptr;
  }
  static fs::path Data() { return folder_->Path() / "data"; }
  static fs::path Replays() { return Data() / "replays"; }

  static deepdrill::test::TempFolder* folder_;
};

deepdrill::test::TempFolder* ReplayProgramTest::folder_ = nullptr;

TEST_F(ReplayProgramTest, EveryRunOfAPlayLeavesAReplayThatVerifies) {
  ASSERT_TRUE(fs::exists(Replays() / "best.ddreplay"));
  int runs = 0;
  for (const auto& entry : fs::directory_iterator(Replays())) {
    const ProgramRun verified = RunProgram({"--verify", entry.path().string()});
    EXPECT_EQ(verified.status, 0) << entry.path() << ": " << verified.output;
    // Nothing but the one line: standard error stays quiet too.
    ASSERT_EQ(verified.output.find('\n'), verified.output.size() - 1) << "one line: " << verified.output;
    const nlohmann::json line = nlohmann::json::parse(verified.output);
    EXPECT_EQ(line["verified"], true);
    EXPECT_TRUE(line["score"].is_number_integer());
    runs += entry.path().filename().string().starts_with("run-") ? 1 : 0;
  }
  EXPECT_GE(runs, 2);
}

// The best run carries the stage before it: --verify proves the run from its fresh start, as
// the ranking server does, and not its last stage alone, which plays as it claims from any
// score carried into it.
TEST_F(ReplayProgramTest, AReplayCarryingItsRunsEarlierStagesIsVerifiedAsTheWholeRun) {
  deepdrill::ReplayError error;
  const std::optional<deepdrill::Replay> best = deepdrill::Replay::Load((Replays() / "best.ddreplay").string(), &error);
  ASSERT_TRUE(best.has_value()) << error.message;
  ASSERT_EQ(best->earlier.size(), 1u);
  ASSERT_FALSE(best->earlier[0].checkpoints.empty());
  deepdrill::Replay tampered = *best;
  tampered.earlier[0].checkpoints[0] ^= 1u;
  deepdrill::Replay unchained = *best;
  unchained.earlier = {best->earlier[0], best->earlier[0]};
  struct Case {
    const char* name;
    deepdrill::Replay replay;
    int status;
    std::size_t stages;
    const char* error;  // how the run's error starts; empty: none
  };
  const Case cases[] = {
      {"the run as played", *best, 0, 2, ""},
      {"an earlier stage that plays otherwise", tampered, 1, 2, "stage 1 of the run: it plays otherwise than it claims"},
      {"stages that are no one run", unchained, 1, 3,
       "no run from its fresh start: stage 2 of the run does not start where stage 1 ended"},
  };
  for (const Case& c : cases) {
    const fs::path file = folder_->Path() / "chained.ddreplay";
    std::ofstream(file, std::ios::binary | std::ios::trunc) << c.replay.Encode();
    const ProgramRun verified = RunProgram({"--verify", file.string()});
    fs::remove(file);
    EXPECT_EQ(verified.status, c.status) << c.name << ": " << verified.output;
    const nlohmann::json line = nlohmann::json::parse(VerdictLine(verified.output), nullptr, false);
    ASSERT_TRUE(line.is_object()) << c.name << ": " << verified.output;
    EXPECT_EQ(line["verified"], c.status == 0) << c.name;
    ASSERT_TRUE(line.contains("run")) << c.name << ": " << verified.output;
    EXPECT_EQ(line["run"]["stages"], c.stages) << c.name;
    EXPECT_EQ(line["run"].value("error", "").rfind(c.error, 0), 0u) << c.name << ": " << verified.output;
    EXPECT_EQ(line["run"].contains("error"), *c.error != '\0') << c.name << ": " << verified.output;
    // The play of the last stage is shown only when the run leading to it holds.
    EXPECT_EQ(line.contains("score"), c.status == 0) << c.name << ": " << verified.output;
  }
}

TEST_F(ReplayProgramTest, AFileThatIsNoReplayGetsItsReasonAndExitTwo) {
  const fs::path damaged = folder_->Path() / "damaged.ddreplay";
  {
    std::ifstream in(Replays() / "best.ddreplay", std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::ofstream(damaged, std::ios::binary) << bytes.substr(0, bytes.size() - 7);
  }
  struct Case {
    const char* name;
    fs::path file;
    const char* error;
  };
  for (const Case& c : {Case{"cut short", damaged, "damaged"}, Case{"no such file", folder_->Path() / "none", "damaged"},
                        Case{"a folder", folder_->Path(), "damaged"}}) {
    const ProgramRun verified = RunProgram({"--verify", c.file.string()});
    EXPECT_EQ(verified.status, 2) << c.name << ": " << verified.output;
    const nlohmann::json line = nlohmann::json::parse(VerdictLine(verified.output), nullptr, false);
    ASSERT_TRUE(line.is_object()) << c.name << ": " << verified.output;
    EXPECT_EQ(line["verified"], false);
    EXPECT_EQ(line["error"].get<std::string>().rfind(c.error, 0), 0u) << c.name << ": " << verified.output;
    EXPECT_NE(verified.output.find("is no replay this game can play"), std::string::npos) << c.name;
  }
}

TEST_F(ReplayProgramTest, AReplayPlaysBackHeadlessWithItsShotsAndTouchesNothingOfThePlayers) {
  const std::map<std::string, std::string> before = Contents(Data());
  const fs::path script = folder_->Path() / "shots.txt";
  std::ofstream(script) << "frames 400\nshot running\n";
  const fs::path shots = folder_->Path() / "shots";
  const ProgramRun played = RunProgram({"--headless", "--replay", (Replays() / "best.ddreplay").string(), "--script",
                                        script.string(), "--screenshot", shots.string(), "--data-dir", Data().string()});
  EXPECT_EQ(played.status, 0) << played.output;
  EXPECT_TRUE(fs::exists(shots / "running.png"));
  EXPECT_EQ(Contents(Data()), before) << "the data folder is as the play left it";

  // Played to its end, it says what it came to, as the verifier would.
  const ProgramRun whole = RunProgram({"--headless", "--replay", (Replays() / "best.ddreplay").string()});
  EXPECT_EQ(whole.status, 0) << whole.output;
  EXPECT_EQ(nlohmann::json::parse(VerdictLine(whole.output), nullptr, false)["verified"], true) << whole.output;
  EXPECT_EQ(Contents(Data()), before);
}

TEST_F(ReplayProgramTest, AReplayPlaysInAWindowOfItsOwn) {
  const std::map<std::string, std::string> before = Contents(Data());
  const ProgramRun played = RunProgram({"--replay", (Replays() / "best.ddreplay").string(), "--frames", "10"});
  EXPECT_EQ(played.status, 0) << played.output;
  EXPECT_EQ(Contents(Data()), before);
}

TEST_F(ReplayProgramTest, WatchingTheBestRunFromTheOptionsPlaysItInAProgramOfItsOwn) {
  const std::map<std::string, std::string> replaysBefore = Contents(Replays());
  const fs::path script = folder_->Path() / "watch.txt";
  std::ofstream(script) << "wait 6\ntap OpenOptions\nwait 1\ntap WatchBestRun\nwait 1\n";
  const ProgramRun played = RunProgram(Words("--headless --seed 5 --clock 2026-12-23T10:00:00") +
                                       Args{"--script", script.string(), "--data-dir", Data().string()});
  EXPECT_EQ(played.status, 0) << played.output;
  // A headless game's viewer is headless too: it plays the run to its end and says so.
  const nlohmann::json line = nlohmann::json::parse(VerdictLine(played.output), nullptr, false);
  ASSERT_TRUE(line.is_object()) << played.output;
  EXPECT_EQ(line["verified"], true);
  EXPECT_EQ(Contents(Replays()), replaysBefore) << "watching a run records none";
}

TEST_F(ReplayProgramTest, AReplaysScriptMayNotFeedInput) {
  const fs::path script = folder_->Path() / "taps.txt";
  std::ofstream(script) << "frames 10\ntap GameStart\n";
  const ProgramRun played =
      RunProgram({"--headless", "--replay", (Replays() / "best.ddreplay").string(), "--script", script.string()});
  EXPECT_EQ(played.status, 2);
  EXPECT_NE(played.output.find("script line 2"), std::string::npos) << played.output;
}

TEST_F(ReplayProgramTest, AScriptedRunThatFailsKeepsNoReplay) {
  const fs::path data = folder_->Path() / "failed";
  const fs::path script = folder_->Path() / "fails.txt";
  // Long enough for the player to clear the first stage, then a tap of nothing.
  std::ofstream(script) << "frames 3000\ntap NoSuchButton\n";
  const ProgramRun played = RunProgram(Words("--headless --autoplay --seed 3") +
                                       Args{"--script", script.string(), "--data-dir", data.string()});
  EXPECT_EQ(played.status, 2) << played.output;
  EXPECT_FALSE(fs::exists(data / "replays"));
}

}  // namespace

#endif
