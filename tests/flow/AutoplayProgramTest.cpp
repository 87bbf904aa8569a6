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

using deepdrill::test::ProgramRun;
using deepdrill::test::RunProgram;

TEST(AutoplayProgramTest, ThePlayerStartsARunAndReportsItsPlay) {
  std::random_device rd;
  const fs::path dir = fs::temp_directory_path() / ("deepdrill-autoplay-" + std::to_string(rd()));
  // The splash takes some 200 frames; the rest is play.
  const ProgramRun played = RunProgram("--headless --autoplay --frames 400 --seed 3 --clock 2026-12-22T09:30:00 "
                                       "--data-dir '" + dir.string() + "'");
  std::error_code ec;
  fs::remove_all(dir, ec);
  ASSERT_EQ(played.status, 0) << played.output;
  EXPECT_NE(played.output.find("autoplay: 1 runs, 0 clears"), std::string::npos) << played.output;
}

TEST(AutoplayProgramTest, ThePlayerSteeringByKeysOrStickStartsItsRunWithoutThePointer) {
  for (const char* how : {"keys", "stick"}) {
    std::random_device rd;
    const fs::path dir = fs::temp_directory_path() / ("deepdrill-autoplay-" + std::string(how) + std::to_string(rd()));
    const ProgramRun played = RunProgram(std::string("--headless --autoplay-steer ") + how +
                                         " --frames 400 --seed 3 --clock 2026-12-22T09:30:00 --data-dir '" +
                                         dir.string() + "'");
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

  const ProgramRun help = RunProgram("--help");
  ASSERT_EQ(help.status, 0) << help.output;
  for (const std::string& option : options) {
    EXPECT_NE(help.output.find("  " + option + " "), std::string::npos) << option << " missing from:\n" << help.output;
  }
}

TEST(ProgramHelpTest, VersionPrintsTheBuildsVersionAndExits) {
  const ProgramRun version = RunProgram("--version");
  ASSERT_EQ(version.status, 0) << version.output;
  EXPECT_EQ(version.output, "deepdrill " DEEPDRILL_VERSION "\n");
}

}  // namespace

#endif
