// The built program, run as a player or a script would run it.

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>

#include <nlohmann/json.hpp>

#ifdef DEEPDRILL_PROGRAM

namespace {

namespace fs = std::filesystem;

struct ProgramRun {
  int status = -1;
  std::string output;  // standard output and standard error together
};

ProgramRun RunProgram(const std::string& args) {
  const std::string command = "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy '" + std::string(DEEPDRILL_PROGRAM) +
                              "' " + args + " 2>&1";
  ProgramRun run;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return run;
  std::array<char, 4096> buffer{};
  size_t n = 0;
  while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0) run.output.append(buffer.data(), n);
  const int raw = pclose(pipe);
  run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return run;
}

class ProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::random_device rd;
    dir_ = fs::temp_directory_path() / ("deepdrill-program-" + std::to_string(rd()));
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  std::string DataDir() const { return "--data-dir '" + dir_.string() + "'"; }
  fs::path dir_;
};

TEST_F(ProgramTest, HeadlessRunSavesAFreshRecord) {
  const ProgramRun run = RunProgram("--headless --frames 30 --seed 1 --clock 2026-12-22T09:30:00 " + DataDir());
  ASSERT_EQ(run.status, 0) << run.output;

  const ProgramRun dump = RunProgram("--dump-store " + DataDir());
  ASSERT_EQ(dump.status, 0) << dump.output;
  const auto store = nlohmann::json::parse(dump.output);
  ASSERT_TRUE(store.contains("data")) << dump.output;
  const auto record = nlohmann::json::parse(store["data"].get<std::string>());
  EXPECT_EQ(record["Stage"], 0);
  EXPECT_EQ(record["Missions"], nlohmann::json::parse(R"([{"Number":1,"IsClear":false}])"));
  EXPECT_EQ(record["LastAddedMission"], "20261222093000");
  EXPECT_EQ(record["skinList"], nlohmann::json::parse(R"([{"index":0,"state":1}])"));
}

TEST_F(ProgramTest, BadOptionFailsWithOneLineAndWritesNothing) {
  const ProgramRun run = RunProgram("--headless --frames x " + DataDir());
  EXPECT_NE(run.status, 0);
  EXPECT_EQ(std::count(run.output.begin(), run.output.end(), '\n'), 1) << run.output;
  EXPECT_NE(run.output.find("--frames"), std::string::npos) << run.output;
  EXPECT_FALSE(fs::exists(dir_));
}

}  // namespace

#endif
