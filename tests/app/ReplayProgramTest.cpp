// The program and its replays: every run of a play leaves one in the data folder, --verify
// judges a file with one JSON line and its exit status, and --replay plays one back without
// reading or writing anything of the player's.

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include <nlohmann/json.hpp>

#include "TempFolder.h"

#ifdef DEEPDRILL_PROGRAM

namespace {

namespace fs = std::filesystem;

// What the program wrote on each stream, and how it ended.
struct Outcome {
  int status = -1;
  std::string out;
  std::string err;
};

Outcome RunWithStreams(const std::string& args, const fs::path& errFile) {
  const std::string command = "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy '" + std::string(DEEPDRILL_PROGRAM) +
                              "' " + args + " 2>'" + errFile.string() + "'";
  Outcome run;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return run;
  std::array<char, 4096> buffer{};
  std::size_t n = 0;
  while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0) run.out.append(buffer.data(), n);
  const int raw = pclose(pipe);
  run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  std::ifstream in(errFile);
  run.err.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return run;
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
    const Outcome played = RunWithStreams("--headless --autoplay --frames 6000 --seed 3 --clock 2026-12-22T09:30:00 --data-dir '" +
                                   Data().string() + "'",
                               folder_->Path() / "err.txt");
    ASSERT_EQ(played.status, 0) << played.err;
  }
  static void TearDownTestSuite() {
    delete folder_;
    folder_ = nullptr;
  }
  static fs::path Data() { return folder_->Path() / "data"; }
  static fs::path Replays() { return Data() / "replays"; }
  static Outcome Program(const std::string& args) { return RunWithStreams(args, folder_->Path() / "err.txt"); }
  static std::string Quoted(const fs::path& path) {
    std::string quoted(1, '\'');
    quoted += path.string();
    quoted += '\'';
    return quoted;
  }

  static deepdrill::test::TempFolder* folder_;
};

deepdrill::test::TempFolder* ReplayProgramTest::folder_ = nullptr;

TEST_F(ReplayProgramTest, EveryRunOfAPlayLeavesAReplayThatVerifies) {
  ASSERT_TRUE(fs::exists(Replays() / "best.ddreplay"));
  int runs = 0;
  for (const auto& entry : fs::directory_iterator(Replays())) {
    const Outcome verified = Program("--verify " + Quoted(entry.path()));
    EXPECT_EQ(verified.status, 0) << entry.path() << ": " << verified.out << verified.err;
    ASSERT_EQ(verified.out.find('\n'), verified.out.size() - 1) << "one line: " << verified.out;
    const nlohmann::json line = nlohmann::json::parse(verified.out);
    EXPECT_EQ(line["verified"], true);
    EXPECT_TRUE(line["score"].is_number_integer());
    runs += entry.path().filename().string().starts_with("run-") ? 1 : 0;
  }
  EXPECT_GE(runs, 2);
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
    const Outcome verified = Program("--verify " + Quoted(c.file));
    EXPECT_EQ(verified.status, 2) << c.name << ": " << verified.out << verified.err;
    const nlohmann::json line = nlohmann::json::parse(verified.out, nullptr, false);
    ASSERT_TRUE(line.is_object()) << c.name << ": " << verified.out;
    EXPECT_EQ(line["verified"], false);
    EXPECT_EQ(line["error"].get<std::string>().rfind(c.error, 0), 0u) << c.name << ": " << verified.out;
    EXPECT_NE(verified.err.find("is no replay this game can play"), std::string::npos) << c.name << ": " << verified.err;
  }
}

TEST_F(ReplayProgramTest, AReplayPlaysBackHeadlessWithItsShotsAndTouchesNothingOfThePlayers) {
  const std::map<std::string, std::string> before = Contents(Data());
  const fs::path script = folder_->Path() / "shots.txt";
  std::ofstream(script) << "frames 400\nshot running\n";
  const fs::path shots = folder_->Path() / "shots";
  const Outcome played = Program("--headless --replay " + Quoted(Replays() / "best.ddreplay") + " --script " +
                                 Quoted(script) + " --screenshot " + Quoted(shots) + " --data-dir " + Quoted(Data()));
  EXPECT_EQ(played.status, 0) << played.out << played.err;
  EXPECT_TRUE(fs::exists(shots / "running.png"));
  EXPECT_EQ(Contents(Data()), before) << "the data folder is as the play left it";

  // Played to its end, it says what it came to, as the verifier would.
  const Outcome whole = Program("--headless --replay " + Quoted(Replays() / "best.ddreplay"));
  EXPECT_EQ(whole.status, 0) << whole.err;
  EXPECT_EQ(nlohmann::json::parse(whole.out)["verified"], true) << whole.out;
  EXPECT_EQ(Contents(Data()), before);
}

TEST_F(ReplayProgramTest, AReplayPlaysInAWindowOfItsOwn) {
  const std::map<std::string, std::string> before = Contents(Data());
  const Outcome played = Program("--replay " + Quoted(Replays() / "best.ddreplay") + " --frames 10");
  EXPECT_EQ(played.status, 0) << played.out << played.err;
  EXPECT_EQ(Contents(Data()), before);
}

TEST_F(ReplayProgramTest, WatchingTheBestRunFromTheOptionsPlaysItInAProgramOfItsOwn) {
  const std::map<std::string, std::string> replaysBefore = Contents(Replays());
  const fs::path script = folder_->Path() / "watch.txt";
  std::ofstream(script) << "wait 6\ntap OpenOptions\nwait 1\ntap WatchBestRun\nwait 1\n";
  const Outcome played = Program("--headless --seed 5 --clock 2026-12-23T10:00:00 --script " + Quoted(script) +
                                 " --data-dir " + Quoted(Data()));
  EXPECT_EQ(played.status, 0) << played.out << played.err;
  // A headless game's viewer is headless too: it plays the run to its end and says so.
  const std::size_t verdict = played.out.find("{\"verified\":");
  ASSERT_NE(verdict, std::string::npos) << played.out << played.err;
  const nlohmann::json line = nlohmann::json::parse(played.out.substr(verdict, played.out.find('\n', verdict) - verdict));
  EXPECT_EQ(line["verified"], true);
  EXPECT_EQ(Contents(Replays()), replaysBefore) << "watching a run records none";
}

TEST_F(ReplayProgramTest, AReplaysScriptMayNotFeedInput) {
  const fs::path script = folder_->Path() / "taps.txt";
  std::ofstream(script) << "frames 10\ntap GameStart\n";
  const Outcome played = Program("--headless --replay " + Quoted(Replays() / "best.ddreplay") + " --script " +
                                 Quoted(script));
  EXPECT_EQ(played.status, 2);
  EXPECT_NE(played.err.find("script line 2"), std::string::npos) << played.err;
}

TEST_F(ReplayProgramTest, AScriptedRunThatFailsKeepsNoReplay) {
  const fs::path data = folder_->Path() / "failed";
  const fs::path script = folder_->Path() / "fails.txt";
  // Long enough for the player to clear the first stage, then a tap of nothing.
  std::ofstream(script) << "frames 3000\ntap NoSuchButton\n";
  const Outcome played = Program("--headless --autoplay --seed 3 --script " + Quoted(script) + " --data-dir " +
                                 Quoted(data));
  EXPECT_EQ(played.status, 2) << played.err;
  EXPECT_FALSE(fs::exists(data / "replays"));
}

}  // namespace

#endif
