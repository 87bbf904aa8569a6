// The built program against a data folder that cannot take its saves, or that another game
// holds, and what a run leaves in the folder.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "ProgramRun.h"
#include "RawStoreFile.h"
#include "TempFolder.h"
#include "platform/DataFolder.h"

#ifdef DEEPDRILL_PROGRAM

namespace {

namespace fs = std::filesystem;

using deepdrill::test::Args;
using deepdrill::test::OtherConnection;
using deepdrill::test::ProgramRun;
using deepdrill::test::RunProgram;
using deepdrill::test::Words;

class ProgramStoreTest : public ::testing::Test {
 protected:
  void SetUp() override { dir_ = deepdrill::test::TestTempPath("deepdrill-programstore-"); }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir_, ec);
    fs::remove(ScriptFile(), ec);
  }
  Args DataDir() const { return {"--data-dir", dir_.string()}; }
  fs::path ScriptFile() const { return dir_.string() + "-script.txt"; }
  // A script file beside the data folder (so writing it leaves the data folder alone).
  Args Script(const std::string& text) const {
    std::ofstream(ScriptFile()) << text;
    return {"--script", ScriptFile().string()};
  }
  // A run that reaches the game scene, whose first load saves the record.
  ProgramRun Play(const std::string& clock, const std::string& more = "--frames 300") const {
    return RunProgram(Words("--headless --seed 3 --clock") + Args{clock} + DataDir() + Words(more));
  }
  // Every file of the folder with its bytes.
  std::map<std::string, std::string> Files() const {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(dir_)) {
      if (!entry.is_regular_file()) continue;
      std::ifstream in(entry.path(), std::ios::binary);
      files[fs::relative(entry.path(), dir_).string()] = {std::istreambuf_iterator<char>(in),
                                                          std::istreambuf_iterator<char>()};
    }
    return files;
  }
  static std::string LastLine(const std::string& output) {
    const std::size_t end = output.empty() ? 0 : output.size() - 1;
    const std::size_t start = output.rfind('\n', end == 0 ? 0 : end - 1);
    return output.substr(start == std::string::npos ? 0 : start + 1);
  }
  fs::path dir_;
};

// The store takes no save for the whole run: each failed save is said on the spot though
// the game's log is off, the run ends with a failure, and nothing stored is lost.
TEST_F(ProgramStoreTest, SavesTheStoreRefusesAreSaidAndTheRunFails) {
  struct Refusal {
    const char* name;
    // Changes the store's file before the run; nullptr: left as it is.
    std::function<void(const fs::path& store)> damage;
    // Holds the store for the length of the run; nullptr: nothing held.
    std::function<std::shared_ptr<OtherConnection>(const fs::path& store)> hold;
  };
  const Refusal refusals[] = {
      {"another process holds the write lock", nullptr,
       [](const fs::path& store) {
         auto other = std::make_shared<OtherConnection>(store);
         other->Exec("BEGIN IMMEDIATE");
         return other;
       }},
      {"a damaged page",
       [](const fs::path& store) {
         // The header of the table's root page (the second) turned to noise.
         std::fstream io(store, std::ios::in | std::ios::out | std::ios::binary);
         io.seekp(4096);
         const std::string noise(16, '\x5a');
         io.write(noise.data(), static_cast<std::streamsize>(noise.size()));
       },
       nullptr},
      {"a kv table of another shape",
       [](const fs::path& store) {
         fs::remove(store);
         OtherConnection other(store);
         other.Exec("PRAGMA journal_mode=WAL");
         other.Exec("CREATE TABLE kv (name TEXT, payload BLOB)");
         other.Exec("INSERT INTO kv VALUES ('data', x'00ff')");
       },
       nullptr},
  };
  for (const Refusal& refusal : refusals) {
    SCOPED_TRACE(refusal.name);
    std::error_code ec;
    fs::remove_all(dir_, ec);
    ASSERT_EQ(Play("2026-12-22T09:30:00").status, 0);
    const fs::path store = dir_ / "store.db";
    if (refusal.damage) refusal.damage(store);
    // Read before anything is held: closing any file of a database drops the locks this
    // process holds on it.
    const std::string before = Files().at("store.db");
    std::shared_ptr<OtherConnection> holder = refusal.hold ? refusal.hold(store) : nullptr;

    // A day later the start unlocks a mission and saves it.
    const ProgramRun run = Play("2026-12-23T10:00:00");
    holder.reset();
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_NE(run.output.find("deepdrill: KeyValueStore: cannot write \"data\" to store \"" + store.string() + "\""),
              std::string::npos)
        << run.output;
    EXPECT_EQ(LastLine(run.output).rfind("deepdrill: the progress of this run could not be saved: ", 0), 0u)
        << run.output;
    EXPECT_TRUE(Files().at("store.db") == before) << "the store's file changed";
  }
}

TEST_F(ProgramStoreTest, ASecondGameOnTheFolderSaysSoAndWritesNothing) {
  ASSERT_EQ(Play("2026-12-22T09:30:00").status, 0);
  const std::map<std::string, std::string> before = Files();
  std::string error;
  std::optional<deepdrill::platform::DataFolderLock> firstGame = deepdrill::platform::DataFolderLock::Acquire(dir_, &error);
  ASSERT_TRUE(firstGame) << error;

  const std::string line = "deepdrill: another game is already running on the data folder \"" + dir_.string() + "\"\n";
  const ProgramRun second = Play("2026-12-23T10:00:00");
  EXPECT_EQ(second.status, 1);
  EXPECT_EQ(second.output, line);
  EXPECT_TRUE(Files() == before) << "the folder changed";
  // A game with a window says it in the window too; with no display to show it on, the line
  // is what remains. Without the display, no message window waits for a click.
  ::unsetenv("DISPLAY");
  ::unsetenv("WAYLAND_DISPLAY");
  const ProgramRun windowed = RunProgram(Words("--seed 3 --frames 300 --clock 2026-12-23T10:00:00") + DataDir());
  EXPECT_EQ(windowed.status, 1);
  EXPECT_EQ(windowed.output, line);
  EXPECT_TRUE(Files() == before) << "the folder changed";

  firstGame.reset();
  EXPECT_EQ(Play("2026-12-23T10:00:00").status, 0) << "the folder is free once the first game has gone";
}

// A scripted run that fails leaves every file of the folder as it was (and on a folder that
// did not exist, no folder); one that ends as asked keeps what it did.
TEST_F(ProgramStoreTest, AFailedScriptedRunChangesNoFile) {
  // A run is started, so events are logged too.
  const std::string played = "frames 300\ntap GameStart\nframes 120\n";
  const std::string failing = played + "tap Nowhere\n";
  const char* const made[] = {"store.db", "backend.db", "device_id", "analytics.jsonl"};
  EXPECT_EQ(RunProgram(Words("--headless --clock 2026-12-22T09:30:00") + DataDir() + Script(failing)).status, 2);
  EXPECT_FALSE(fs::exists(dir_));

  ASSERT_EQ(Play("2026-12-22T09:30:00", "--autoplay --frames 900").status, 0);
  const std::map<std::string, std::string> before = Files();
  for (const char* file : made) EXPECT_EQ(before.count(file), 1u) << file << " is made by a run";
  // A day later the run would unlock a mission, sign in and log events, were it to finish.
  const ProgramRun run = RunProgram(Words("--headless --clock 2026-12-23T10:00:00") + DataDir() + Script(failing));
  EXPECT_EQ(run.status, 2) << run.output;
  const std::map<std::string, std::string> after = Files();
  for (const auto& [name, bytes] : after) {
    EXPECT_TRUE(before.count(name) == 1 && before.at(name) == bytes) << name << " was made or changed";
  }
  EXPECT_EQ(after.size(), before.size());

  fs::remove_all(dir_);
  ASSERT_EQ(RunProgram(Words("--headless --clock 2026-12-22T09:30:00") + DataDir() + Script(played)).status, 0);
  const std::map<std::string, std::string> kept = Files();
  for (const char* file : made) EXPECT_EQ(kept.count(file), 1u) << file << " is kept by a run that ends as asked";
  EXPECT_EQ(kept.size(), std::size(made)) << "no journal files are left behind";
}

TEST_F(ProgramStoreTest, TheFilesOfTheFolderAreTheOwnersAlone) {
  ASSERT_EQ(Play("2026-12-22T09:30:00").status, 0);
  for (const char* file : {"store.db", "backend.db", "device_id"}) {
    SCOPED_TRACE(file);
    struct stat info {};
    ASSERT_EQ(::stat((dir_ / file).c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
  }
}

}  // namespace

#endif
