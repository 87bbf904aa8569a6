// The one way the suite and the benchmarks start programs: arguments arrive exactly as
// given, with no shell between, and the folder, environment and time limit hold.

#include "ProgramRun.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "TempFolder.h"

namespace deepdrill::test {
namespace {

TEST(ProgramRunTest, ArgumentsArriveAsTheyStandWithNoShellReadingThem) {
  // printf repeats its format for the arguments left over, so each one prints on a line of its own
  // and the empty one shows as a bare "|". Words skips empty pieces, so "  c  d " adds just c and
  // d.
  const Args args = Args{"%s|\n", "two words", "it's", "$HOME", "*", "a;b", ""} + Words("  c  d ");
  const ProgramRun run = RunProcess("printf", args);
  EXPECT_EQ(run.problem, "");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.output, "two words|\nit's|\n$HOME|\n*|\na;b|\n|\nc|\nd|\n");
}

TEST(ProgramRunTest, TheFolderAndTheEnvironmentAreTheOnesAskedFor) {
  TempFolder folder("deepdrill-programrun-");
  // TempFolder only clears its path; without this the child would have no folder to start in.
  std::filesystem::create_directories(folder.Path());
  RunOptions options;
  options.folder = folder.Path();
  EXPECT_EQ(RunProcess("pwd", {}, options).output, folder.Path().string() + "\n");

  options.env = {"DEEPDRILL_RUN_TEST=asked", "HOME=/nowhere"};
  // Lists rather than a single match, so that an inherited HOME left beside the replacement would
  // show as a second entry.
  std::vector<std::string> homes, asked;
  std::istringstream env(RunProcess("env", {}, options).output);
  for (std::string line; std::getline(env, line);) {
    if (line.rfind("HOME=", 0) == 0) homes.push_back(line);
    if (line.rfind("DEEPDRILL_RUN_TEST=", 0) == 0) asked.push_back(line);
  }
  EXPECT_EQ(homes, std::vector<std::string>{"HOME=/nowhere"}) << "a variable asked for replaces the inherited one";
  EXPECT_EQ(asked, std::vector<std::string>{"DEEPDRILL_RUN_TEST=asked"});
  EXPECT_NE(RunHeadless("env", {}).output.find("SDL_VIDEODRIVER=dummy\n"), std::string::npos);
}

TEST(ProgramRunTest, AProgramPastItsLimitIsKilledAndOneThatCannotStartSaysWhy) {
  RunOptions options;
  options.limit = std::chrono::milliseconds(50);
  const ProgramRun slow = RunProcess("sleep", {"30"}, options);
  EXPECT_TRUE(slow.timedOut);
  EXPECT_EQ(slow.signal, SIGKILL);
  EXPECT_EQ(slow.status, -1);
  // Ten seconds in nanoseconds: far above the 50 ms limit, so a busy machine still passes, and far
  // below the 30 seconds the sleep would take.
  EXPECT_LT(slow.endNs - slow.startNs, 10'000'000'000LL) << "killed at its limit, not left to sleep";

  // Both streams share one pipe, so the text comes back in the order it was written.
  const ProgramRun failing = RunProcess("sh", {"-c", "echo out; echo err >&2; exit 3"});
  EXPECT_EQ(failing.status, 3);
  EXPECT_EQ(failing.output, "out\nerr\n");
  EXPECT_FALSE(failing.timedOut);

  // The slash in the path rules out a PATH lookup; the spawn error becomes the problem text and
  // status keeps its initial -1.
  const ProgramRun missing = RunProcess("/nonexistent/deepdrill-none", {});
  EXPECT_EQ(missing.status, -1);
  EXPECT_NE(missing.problem, "");
}

}  // namespace
}  // namespace deepdrill::test
