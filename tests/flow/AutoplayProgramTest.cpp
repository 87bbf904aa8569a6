// The program's built-in player, switched on from the command line: it takes the start
// screen and plays, and says what it did when the run ends. And the option list and the
// version the program prints when asked.

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <regex>
#include <string>
#include <vector>

#include "ProgramRun.h"

#ifdef DEEPDRILL_PROGRAM

namespace {

namespace fs = std::filesystem;

using deepdrill::test::Args;
using deepdrill::test::ProgramRun;
using deepdrill::test::RunProgram;
using deepdrill::test::Words;

TEST(AutoplayProgramTest, ThePlayerStartsARunAndReportsItsPlay) {
  std::random_device rd;
  const fs::path dir = fs::temp_directory_path() / ("deepdrill-autoplay-" + std::to_string(rd()));
  // The splash takes some 200 frames; the rest is play.
  const ProgramRun played = RunProgram(Words("--headless --autoplay --frames 400 --seed 3 --clock 2026-12-22T09:30:00") +
                                       Args{"--data-dir", dir.string()});
  std::error_code ec;
  fs::remove_all(dir, ec);
  ASSERT_EQ(played.status, 0) << played.output;
  EXPECT_NE(played.output.find("autoplay: 1 runs, 0 clears"), std::string::npos) << played.output;
  // After the splash and the start screen, every frame but the start's few is in the run.
  std::smatch inRun;
  ASSERT_TRUE(std::regex_search(played.output, inRun, std::regex(R"(, (\d+) frames in a run\n)"))) << played.output;
  EXPECT_GT(std::stoi(inRun[1]), 100) << played.output;
  EXPECT_LT(std::stoi(inRun[1]), 200) << played.output;
}

TEST(ProgramTimingsTest, TimingsTellWhenMainBeganTheFirstFrameShowedAndTheProgramEndedAndItsPeakMemory) {
  std::random_device rd;
  const fs::path dir = fs::temp_directory_path() / ("deepdrill-timings-" + std::to_string(rd()));
  fs::create_directories(dir);
  std::ofstream(dir / "shot.txt") << "frames 2\nshot a\n";
  std::ofstream(dir / "wait.txt") << "frames 2\n";
  const struct {
    const char* name;
    Args args;
    bool presents;
  } cases[] = {
      {"a window's frames", {"--frames", "3"}, true},
      {"headless, a shot",
       {"--headless", "--script", (dir / "shot.txt").string(), "--screenshot", (dir / "shots").string()},
       true},
      {"headless, nothing shot", {"--headless", "--script", (dir / "wait.txt").string()}, false},
      {"the store dumped", {"--dump-store"}, false},
  };
  for (const auto& c : cases) {
    const ProgramRun run =
        RunProgram(c.args + Words("--timings --seed 1") + Args{"--data-dir", (dir / "data").string()});
    std::smatch times;
    ASSERT_TRUE(std::regex_search(run.output, times, std::regex(R"(timings: main=(\d+) first-present=(-?\d+) exit=(\d+) peak-kb=(\d+)\n)")))
        << c.name << ": " << run.output;
    const long long mainNs = std::stoll(times[1]), presentNs = std::stoll(times[2]), exitNs = std::stoll(times[3]);
    EXPECT_GT(mainNs, 0) << c.name;
    // At least the program's own code and data, within what one run may take.
    EXPECT_GT(std::stoll(times[4]), 1024) << c.name;
    EXPECT_LT(std::stoll(times[4]), 512 * 1024) << c.name;
    EXPECT_GT(exitNs, mainNs) << c.name;
    if (c.presents) {
      EXPECT_GT(presentNs, mainNs) << c.name;
      EXPECT_LT(presentNs, exitNs) << c.name;
    } else {
      EXPECT_EQ(presentNs, -1) << c.name << ": no frame was presented";
    }
  }
  EXPECT_EQ(RunProgram({"--headless", "--frames", "1", "--data-dir", (dir / "data").string()}).output.find("timings:"),
            std::string::npos)
      << "only on request";
  std::error_code ec;
  fs::remove_all(dir, ec);
}

TEST(AutoplayProgramTest, ThePlayerSteeringByKeysOrStickStartsItsRunWithoutThePointer) {
  for (const char* how : {"keys", "stick"}) {
    std::random_device rd;
    const fs::path dir = fs::temp_directory_path() / ("deepdrill-autoplay-" + std::string(how) + std::to_string(rd()));
    const ProgramRun played = RunProgram(Args{"--headless", "--autoplay-steer", how} +
                                         Words("--frames 400 --seed 3 --clock 2026-12-22T09:30:00") +
                                         Args{"--data-dir", dir.string()});
    std::error_code ec;
    fs::remove_all(dir, ec);
    ASSERT_EQ(played.status, 0) << how << ": " << played.output;
    EXPECT_NE(played.output.find("autoplay: 1 runs, 0 clears"), std::string::npos) << how << ": " << played.output;
  }
}

TEST(ProgramHelpTest, HelpListsEveryOptionOfTheReadmeAndExits) {
  // The README's option table is the list a player reads; the program must not drift from it.
  std::ifstream readme(fs::path(DEEPDRILL_SOURCE_DATA_DIR).parent_path() / "README.md");
  ASSERT_TRUE(readme.good());
  const std::regex row(R"(^\| `(--[a-z-]+))");
  std::vector<std::string> options;
  // The game's table sits in its own section; the ranking server's options have theirs.
  bool gameSection = false;
  for (std::string line; std::getline(readme, line);) {
    if (line.rfind("## ", 0) == 0) gameSection = line == "## Command line";
    std::smatch match;
    if (gameSection && std::regex_search(line, match, row)) options.push_back(match[1]);
  }
  ASSERT_GE(options.size(), 10u) << "the README's option table was not found";

  const ProgramRun help = RunProgram({"--help"});
  ASSERT_EQ(help.status, 0) << help.output;
  for (const std::string& option : options) {
    EXPECT_NE(help.output.find("  " + option + " "), std::string::npos) << option << " missing from:\n" << help.output;
  }
}

TEST(ProgramHelpTest, VersionPrintsTheBuildsVersionAndExits) {
  const ProgramRun version = RunProgram({"--version"});
  ASSERT_EQ(version.status, 0) << version.output;
  EXPECT_EQ(version.output, "deepdrill " DEEPDRILL_VERSION "\n");
}

}  // namespace

#endif
