// The built program, run as a player or a script would run it.

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <SDL_image.h>
#include <nlohmann/json.hpp>

#include "ProgramRun.h"

#ifdef DEEPDRILL_PROGRAM

namespace {

namespace fs = std::filesystem;

using deepdrill::test::Args;
using deepdrill::test::ProgramRun;
using deepdrill::test::RunProgram;
using deepdrill::test::Words;

class ProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::random_device rd;
    dir_ = fs::temp_directory_path() / ("deepdrill-program-" + std::to_string(rd()));
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir_, ec);
    fs::remove(dir_.string() + "-script.txt", ec);
  }
  Args DataDir() const { return {"--data-dir", dir_.string()}; }
  // A script file beside the data folder (so writing it leaves the data folder alone).
  Args Script(const std::string& text) const {
    const fs::path file = fs::path(dir_.string() + "-script.txt");
    std::ofstream(file) << text;
    return {"--script", file.string()};
  }
  Args Shots() const { return {"--screenshot", (dir_ / "shots").string()}; }
  static std::string Bytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  fs::path dir_;
};

TEST_F(ProgramTest, HeadlessRunSavesAFreshRecord) {
  const ProgramRun run = RunProgram(Words("--headless --frames 300 --seed 1 --clock 2026-12-22T09:30:00") + DataDir());
  ASSERT_EQ(run.status, 0) << run.output;

  const ProgramRun dump = RunProgram(Words("--dump-store") + DataDir());
  ASSERT_EQ(dump.status, 0) << dump.output;
  const auto store = nlohmann::json::parse(dump.output);
  ASSERT_TRUE(store.contains("data")) << dump.output;
  const auto record = nlohmann::json::parse(store["data"].get<std::string>());
  EXPECT_EQ(record["Stage"], 0);
  EXPECT_EQ(record["Missions"], nlohmann::json::parse(R"([{"Number":1,"IsClear":false}])"));
  // The game scene comes after the splash, a few seconds into the run.
  EXPECT_EQ(record["LastAddedMission"].get<std::string>().substr(0, 12), "202612220930") << record;
  EXPECT_EQ(record["skinList"], nlohmann::json::parse(R"([{"index":0,"state":1}])"));
}

TEST_F(ProgramTest, ARunSignsInOnlineWithoutLoggingItsIdentifierOrTokens) {
  // Two runs: the first signs up, the second signs in again with the kept identifier.
  std::string output;
  for (int run = 0; run < 2; ++run) {
    const ProgramRun played = RunProgram(Words("--headless --frames 300 --clock 2026-12-22T09:30:00") + DataDir());
    ASSERT_EQ(played.status, 0) << played.output;
    output += played.output;
  }
  EXPECT_NE(output.find("login success"), std::string::npos) << output;
  const std::string id = Bytes(dir_ / "device_id");
  ASSERT_GE(id.size(), 16u);
  EXPECT_EQ(output.find(id.substr(0, 16)), std::string::npos) << output;
  // Identifiers and tokens are long hexadecimal runs; no log line carries one. The ranking
  // table's id is the one public hexadecimal name a run logs, so its line is left out.
  int longestHexRun = 0;
  std::istringstream lines(output);
  for (std::string line; std::getline(lines, line);) {
    if (line.find("rank table uuid : ") != std::string::npos) continue;
    int current = 0;
    for (const char c : line) {
      current = std::isxdigit(static_cast<unsigned char>(c)) ? current + 1 : 0;
      longestHexRun = std::max(longestHexRun, current);
    }
  }
  EXPECT_LT(longestHexRun, 16) << output;
}

TEST_F(ProgramTest, ServerOffsetMovesTheGamesCalendar) {
  struct Case {
    const char* offset;
    const char* datePrefix;  // of the record's first mission date
  };
  const Case cases[] = {{"-86400", "20261221093"}, {"3600.5", "20261222103"}};
  for (const Case& c : cases) {
    fs::remove_all(dir_);
    const ProgramRun run = RunProgram(Words("--headless --frames 300 --clock 2026-12-22T09:30:00") +
                                      Args{"--server-offset", c.offset} + DataDir());
    ASSERT_EQ(run.status, 0) << c.offset << ": " << run.output;
    const ProgramRun dump = RunProgram(Words("--dump-store") + DataDir());
    const auto record = nlohmann::json::parse(nlohmann::json::parse(dump.output).value("data", "{}"));
    EXPECT_EQ(record.value("LastAddedMission", "").substr(0, 11), c.datePrefix) << c.offset << ": " << dump.output;
  }
}

TEST_F(ProgramTest, OfflineTheRunStaysLoggedOutOnTheDevicesCalendar) {
  const ProgramRun run =
      RunProgram(Words("--headless --offline --frames 300 --clock 2026-12-22T09:30:00 --server-offset -86400") +
                 DataDir());
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_EQ(run.output.find("(BackendManager) Signup"), std::string::npos) << run.output;
  EXPECT_EQ(run.output.find("(BackendManager) Login"), std::string::npos) << run.output;
  const ProgramRun dump = RunProgram(Words("--dump-store") + DataDir());
  ASSERT_EQ(dump.status, 0) << dump.output;
  const auto store = nlohmann::json::parse(dump.output);
  EXPECT_FALSE(store.contains("backend_id")) << dump.output;
  EXPECT_FALSE(store.contains("reportscore_indate")) << dump.output;
  // No server clock was read, so the day is the device's, not the one a day behind.
  const auto record = nlohmann::json::parse(store.value("data", "{}"));
  EXPECT_EQ(record.value("LastAddedMission", "").substr(0, 11), "20261222093") << dump.output;
}

TEST_F(ProgramTest, BadOptionFailsWithOneLineAndWritesNothing) {
  const ProgramRun run = RunProgram(Words("--headless --frames x") + DataDir());
  EXPECT_NE(run.status, 0);
  EXPECT_EQ(std::count(run.output.begin(), run.output.end(), '\n'), 1) << run.output;
  EXPECT_NE(run.output.find("--frames"), std::string::npos) << run.output;
  EXPECT_FALSE(fs::exists(dir_));
}

TEST_F(ProgramTest, BadScriptLineStopsTheRunBeforeAnythingIsWritten) {
  const ProgramRun run = RunProgram(Words("--headless") + DataDir() + Script("frames 2\n\nwait a while\n"));
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.output, "deepdrill: script line 3: wait takes 1 argument, not 2 (wait SECONDS)\n");
  EXPECT_FALSE(fs::exists(dir_));

  const ProgramRun missing =
      RunProgram(Words("--headless") + DataDir() + Args{"--script", (dir_ / "none.txt").string()});
  EXPECT_EQ(missing.status, 2);
  EXPECT_NE(missing.output.find("cannot read the script"), std::string::npos) << missing.output;
}

TEST_F(ProgramTest, TapOnAnUnknownNameFailsAndLeavesTheStoreAsItWas) {
  ASSERT_EQ(RunProgram(Words("--headless --frames 300 --clock 2026-12-22T09:30:00") + DataDir()).status, 0);
  const std::string before = Bytes(dir_ / "store.db");
  ASSERT_FALSE(before.empty());

  // A day later the record would be saved with a new mission date, were the run to finish.
  const ProgramRun run = RunProgram(Words("--headless --clock 2026-12-23T10:00:00") + DataDir() +
                                    Script("# reach the game\nframes 300\ntap Nowhere\n"));
  EXPECT_EQ(run.status, 2);
  const std::string line = "deepdrill: script line 3: tap: no visible object named \"Nowhere\"\n";
  ASSERT_GE(run.output.size(), line.size()) << run.output;
  EXPECT_EQ(run.output.substr(run.output.size() - line.size()), line) << "the error is the run's last word";
  EXPECT_EQ(run.output.find("script line"), run.output.rfind("script line")) << run.output;
  EXPECT_EQ(Bytes(dir_ / "store.db"), before);
}

TEST_F(ProgramTest, ScriptedRunThatEndsAsAskedSavesTheStore) {
  const ProgramRun run =
      RunProgram(Words("--headless --frames 1000 --clock 2026-12-22T09:30:00") + DataDir() +
                 Script("frames 300\nquit\nframes 5000\n"));
  ASSERT_EQ(run.status, 0) << run.output;
  const ProgramRun dump = RunProgram(Words("--dump-store") + DataDir());
  ASSERT_EQ(dump.status, 0) << dump.output;
  EXPECT_TRUE(nlohmann::json::parse(dump.output).contains("data")) << dump.output;
}

TEST_F(ProgramTest, DumpStoreOfAFolderWithoutAStoreSaysSoAndMakesNothing) {
  const ProgramRun dump = RunProgram(Words("--dump-store") + DataDir());
  EXPECT_EQ(dump.status, 1);
  EXPECT_EQ(dump.output, "deepdrill: there is no store at " + (dir_ / "store.db").string() + "\n");
  EXPECT_FALSE(fs::exists(dir_));

  // A store that exists is read without a byte of the folder changing.
  ASSERT_EQ(RunProgram(Words("--headless --frames 300 --clock 2026-12-22T09:30:00") + DataDir()).status, 0);
  const auto snapshot = [this] {
    std::vector<std::pair<std::string, std::string>> files;
    for (const auto& entry : fs::recursive_directory_iterator(dir_)) {
      // A digest of each file's bytes keeps a failure readable.
      files.emplace_back(entry.path().filename().string(),
                         entry.is_directory() ? "folder" : std::to_string(std::hash<std::string>{}(Bytes(entry.path()))));
    }
    std::sort(files.begin(), files.end());
    return files;
  };
  const auto before = snapshot();
  const ProgramRun existing = RunProgram(Words("--dump-store") + DataDir());
  ASSERT_EQ(existing.status, 0) << existing.output;
  EXPECT_TRUE(nlohmann::json::parse(existing.output).contains("data")) << existing.output;
  EXPECT_EQ(snapshot(), before);
}

// The last second of the calendar: the mission date written must be one the next start reads.
TEST_F(ProgramTest, AtTheCalendarsEndTheRecordStillReadsBack) {
  for (int run = 0; run < 2; ++run) {
    const ProgramRun played = RunProgram(Words("--headless --frames 300 --clock 9999-12-31T23:59:59") + DataDir());
    ASSERT_EQ(played.status, 0) << played.output;
  }
  const ProgramRun dump = RunProgram(Words("--dump-store") + DataDir());
  ASSERT_EQ(dump.status, 0) << dump.output;
  const auto store = nlohmann::json::parse(dump.output);
  for (const auto& [key, value] : store.items()) {
    EXPECT_EQ(key.find("_damaged_"), std::string::npos) << dump.output;
  }
  const auto record = nlohmann::json::parse(store.value("data", "{}"));
  EXPECT_EQ(record.value("LastAddedMission", ""), "99991231235959") << dump.output;
  EXPECT_EQ(record["Missions"], nlohmann::json::parse(R"([{"Number":1,"IsClear":false}])")) << dump.output;
}

// The player's language is kept with the options; --lang is for its own run only.
TEST_F(ProgramTest, TheChosenLanguageIsTheNextStartsLanguage) {
  const Args toggle = Script("frames 300\ntap OpenOptions\ntap SetLanguageLeft\nquit\n");
  const auto lastLanguageEvent = [this] {
    std::ifstream events(dir_ / "analytics.jsonl");
    std::string last;
    for (std::string line; std::getline(events, line);) {
      const std::string name = nlohmann::json::parse(line).value("name", "");
      if (name.rfind("Option_Language_", 0) == 0) last = name;
    }
    return last;
  };
  ASSERT_EQ(RunProgram(Words("--headless --lang English") + DataDir() + toggle).status, 0);
  ASSERT_EQ(lastLanguageEvent(), "Option_Language_Korean");
  // Started in the stored Korean, the toggle goes back to English.
  ASSERT_EQ(RunProgram(Words("--headless") + DataDir() + toggle).status, 0);
  EXPECT_EQ(lastLanguageEvent(), "Option_Language_English");
  // A run in Korean by the command line leaves the choice (English) as it was.
  ASSERT_EQ(RunProgram(Words("--headless --frames 300 --lang Korean") + DataDir()).status, 0);
  ASSERT_EQ(RunProgram(Words("--headless") + DataDir() + toggle).status, 0);
  EXPECT_EQ(lastLanguageEvent(), "Option_Language_Korean");
  const auto store = nlohmann::json::parse(RunProgram(Words("--dump-store") + DataDir()).output);
  EXPECT_EQ(store.value("Language", ""), "Korean");
}

TEST_F(ProgramTest, ShotWritesAPngOfTheScreenSize) {
  struct Case {
    const char* size;  // --size, or empty for the default
    int width, height;
  };
  const Case cases[] = {{"", 720, 1280}, {"1536x2048", 1536, 2048}, {"360x640", 360, 640}};
  for (const Case& c : cases) {
    const Args size = *c.size ? Args{"--size", c.size} : Args{};
    const ProgramRun run = RunProgram(Words("--headless") + size + DataDir() + Shots() +
                                      Script("frames 3\nshot title\nshot title.again\n"));
    ASSERT_EQ(run.status, 0) << c.size << ": " << run.output;
    for (const char* name : {"title.png", "title.again.png"}) {
      SDL_Surface* picture = IMG_Load((dir_ / "shots" / name).string().c_str());
      ASSERT_NE(picture, nullptr) << c.size << " " << name << ": " << IMG_GetError();
      EXPECT_EQ(picture->w, c.width) << c.size;
      EXPECT_EQ(picture->h, c.height) << c.size;
      SDL_FreeSurface(picture);
    }
    fs::remove_all(dir_ / "shots");
  }

  // Without a folder the same script draws and writes nothing.
  ASSERT_EQ(RunProgram(Words("--headless") + DataDir() + Script("shot title\n")).status, 0);
  EXPECT_FALSE(fs::exists(dir_ / "shots"));
  EXPECT_FALSE(fs::exists(dir_ / "title.png"));
}

// A window on the dummy driver, whose one display is wider than tall: fullscreen shows the
// picture at the display's height.
TEST_F(ProgramTest, FullscreenIsKeptInTheStoreAndTheNextStartOpensThatWayAndGoesBack) {
  const auto pictureSize = [this](const char* name) {
    SDL_Surface* picture = IMG_Load((dir_ / "shots" / name).string().c_str());
    if (picture == nullptr) return std::pair{0, 0};
    const std::pair size{picture->w, picture->h};
    SDL_FreeSurface(picture);
    return size;
  };
  const auto storedWindow = [this] {
    const ProgramRun dump = RunProgram(Words("--dump-store") + DataDir());
    const nlohmann::json store = nlohmann::json::parse(dump.output, nullptr, false);
    return std::pair{store.value("WindowFullscreen", -1), store.value("WindowWidth", -1)};
  };
  // The first start: a window of 450 x 800; F11 and it fills the display.
  ProgramRun run = RunProgram(DataDir() + Shots() + Script("frames 3\nshot window\nkey f11\nframes 3\nshot full\n"));
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_EQ(pictureSize("window.png"), (std::pair{450, 800}));
  const std::pair full = pictureSize("full.png");
  EXPECT_GT(full.second, 0);
  EXPECT_NE(full, (std::pair{450, 800})) << "the picture follows the fullscreen window";
  EXPECT_EQ(storedWindow(), (std::pair{1, 450})) << "fullscreen kept, and the window's own width";
  fs::remove_all(dir_ / "shots");

  // The next start opens fullscreen; F11 goes back to the window it was.
  run = RunProgram(DataDir() + Shots() + Script("frames 3\nshot again\nkey f11\nframes 3\nshot back\n"));
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_EQ(pictureSize("again.png"), full);
  EXPECT_EQ(pictureSize("back.png"), (std::pair{450, 800}));
  EXPECT_EQ(storedWindow(), (std::pair{0, 450}));
}

}  // namespace

#endif
