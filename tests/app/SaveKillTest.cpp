// The real program killed in the middle of its saves, run after run on the same data folder:
// every time the store must open whole and the record must not have gone back, and the next
// start must play on it. The kill falls just before a seeded change of the store's files
// (see preload/KillAtStoreChange.cpp), so every run of the test kills at the same points.

#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include <sqlite3.h>
#include <nlohmann/json.hpp>

#include "ProgramRun.h"
#include "TempFolder.h"
#include "game/GameData.h"

#if defined(DEEPDRILL_PROGRAM) && defined(DEEPDRILL_KILL_PRELOAD)

namespace deepdrill {
namespace {

namespace fs = std::filesystem;

constexpr const char* kStoreFile = "store.db";

// What the store held after one run, read from a copy so that the next run finds the files
// exactly as the last one left them and recovers them itself.
struct StoreState {
  bool whole = false;              // opens and passes SQLite's integrity check
  std::string problem;             // why not, when not whole
  bool hasRecord = false;          // a player record is stored
  std::optional<GameData> record;  // the record, when it reads
};

StoreState ReadStore(const fs::path& folder, const fs::path& scratch) {
  StoreState state;
  std::error_code ec;
  fs::remove_all(scratch, ec);
  fs::create_directories(scratch);
  // The shared-memory index is left behind: the reader rebuilds it from the journal.
  for (const char* suffix : {"", "-wal", "-journal"}) {
    const fs::path file = folder / (std::string(kStoreFile) + suffix);
    if (fs::exists(file)) fs::copy_file(file, scratch / file.filename());
  }
  const fs::path copy = scratch / kStoreFile;
  if (!fs::exists(copy)) {
    state.whole = true;
    return state;
  }
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(copy.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
    state.problem = db != nullptr ? sqlite3_errmsg(db) : "cannot open";
    sqlite3_close(db);
    return state;
  }
  sqlite3_stmt* check = nullptr;
  std::string verdict;
  if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &check, nullptr) == SQLITE_OK &&
      sqlite3_step(check) == SQLITE_ROW) {
    verdict = reinterpret_cast<const char*>(sqlite3_column_text(check, 0));
  }
  sqlite3_finalize(check);
  state.whole = verdict == "ok";
  if (!state.whole) state.problem = verdict.empty() ? sqlite3_errmsg(db) : verdict;
  // A store killed while it was being made may not hold the table yet.
  sqlite3_stmt* select = nullptr;
  if (state.whole && sqlite3_prepare_v2(db, "SELECT value FROM kv WHERE key = 'data'", -1, &select, nullptr) == SQLITE_OK &&
      sqlite3_step(select) == SQLITE_ROW) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(select, 0));
    state.hasRecord = true;
    state.record = GameData::FromJson(text != nullptr ? text : "");
  }
  sqlite3_finalize(select);
  sqlite3_close(db);
  fs::remove_all(scratch, ec);
  return state;
}

// How one run of the program ended.
struct RunEnd {
  bool killed = false;  // by the preload, at the change asked for
  int status = -1;      // exit status when it ended on its own
  std::string problem;  // it could not be started, or did not end in time
};

// Runs the program with the preload, to be killed just before the killAt-th change of its
// store (0: never).
RunEnd PlayOnce(const std::vector<std::string>& args, int killAt) {
  // Longer than any run takes on a loaded machine; a run that hangs fails the test rather
  // than the suite's time limit.
  constexpr std::chrono::milliseconds kLongestRun{60'000};
  std::string sanitizer = "verify_asan_link_order=0";  // a sanitized program takes the preload too
  if (const char* own = std::getenv("ASAN_OPTIONS")) sanitizer = std::string(own) + ":" + sanitizer;
  test::RunOptions options;
  options.env = {std::string("LD_PRELOAD=") + DEEPDRILL_KILL_PRELOAD, std::string("DEEPDRILL_KILL_FILE=") + kStoreFile,
                 "DEEPDRILL_KILL_AT=" + std::to_string(killAt), "ASAN_OPTIONS=" + sanitizer};
  options.keepOutput = false;
  options.limit = kLongestRun;
  const test::ProgramRun run = test::RunProgram(args, options);
  RunEnd end;
  if (!run.problem.empty()) {
    end.problem = run.problem;
  } else if (run.timedOut) {
    end.problem = "the run did not end within a minute";
  } else {
    end.killed = run.signal == SIGKILL;
    end.status = run.status;
    if (!end.killed && run.signal != 0) end.problem = "the run died of signal " + std::to_string(run.signal);
  }
  return end;
}

// One data folder played and killed run after run; what went wrong is collected as text,
// since it runs on a thread of its own.
struct Lane {
  fs::path folder;
  fs::path scratch;
  fs::path script;
  std::uint32_t seed = 0;
  int kills = 0;
  std::optional<GameData> last;  // the record as the last run left it
  std::vector<std::string> problems;

  std::vector<std::string> Args(int run, bool scripted) const {
    std::vector<std::string> args = {"--headless", "--autoplay", "--seed", std::to_string(seed + run), "--clock",
                                     "2026-12-22T09:30:00", "--frames", "4000", "--data-dir", folder.string()};
    if (scripted) args.insert(args.end(), {"--script", script.string()});
    return args;
  }

  // Plays one run, then checks what it left; false when the lane cannot go on.
  bool Run(int run, bool scripted, int killAt) {
    const std::string where = folder.filename().string() + " run " + std::to_string(run) + " (killed at change " +
                              std::to_string(killAt) + "): ";
    const RunEnd end = PlayOnce(Args(run, scripted), killAt);
    if (!end.problem.empty()) {
      problems.push_back(where + end.problem);
      return false;
    }
    if (end.killed) ++kills;
    // The start after a kill plays on the store it left, and ends as asked.
    if (!end.killed && end.status != 0) problems.push_back(where + "exit status " + std::to_string(end.status));
    const StoreState state = ReadStore(folder, scratch);
    if (!state.whole) {
      problems.push_back(where + "the store is damaged: " + state.problem);
      return false;
    }
    if (state.hasRecord && !state.record) {
      problems.push_back(where + "the record does not read");
      return false;
    }
    if (!state.record) {
      if (last) problems.push_back(where + "the record is gone");
      return !last;
    }
    if (last) {
      // Stages and coins only ever grow in these runs (the player spends nothing), and no
      // score is ever taken back from the best.
      if (state.record->Stage < last->Stage) problems.push_back(where + "the stage went back");
      if (state.record->Coin < last->Coin) problems.push_back(where + "the coins went down");
      if (state.record->BestScore < last->BestScore) problems.push_back(where + "the best score went down");
    }
    last = state.record;
    return true;
  }

  void Play(int killsWanted, int maxRuns) {
    fs::create_directories(folder);
    std::mt19937 random(seed);
    // A kill while the store is being made: the first run writes it from nothing, in about
    // twice as many changes as a later one.
    if (!Run(0, false, std::uniform_int_distribution<int>(1, 20)(random))) return;
    // Progress to lose: a run to its end, with stages cleared.
    if (!Run(1, false, 0)) return;
    if (!last || last->BestScore == 0) {
      problems.push_back(folder.filename().string() + ": a run to its end saved no score");
      return;
    }
    // A run of 4,000 frames changes a stored store about six times: the record's save at
    // its stage clear, written to the journal and committed there, then the journal folded
    // into the file and removed as the store closes; a scripted run writes its whole copy
    // once, as it ends. A point past a run's last change lets it end on its own.
    for (int run = 2; run < maxRuns && kills < killsWanted; ++run) {
      if (!Run(run, run % 4 == 0, std::uniform_int_distribution<int>(1, 7)(random))) return;
    }
  }
};

class SaveKillTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(root_.Path());
    // Far enough for stage clears; a scripted run saves its store only as it ends.
    std::ofstream(root_.Path() / "script.txt") << "frames 4000\n";
  }
  test::TempFolder root_{"deepdrill-kill-"};
};

TEST_F(SaveKillTest, AStoreKilledInTheMiddleOfItsSavesStaysWholeAndNeverGoesBack) {
  // Four data folders at once, one game on each at a time, eight kills in each, the first
  // while its store is made.
  constexpr int kLanes = 4;
  constexpr int kKillsPerLane = 8;
  constexpr int kMaxRuns = 40;
  std::vector<Lane> lanes(kLanes);
  std::vector<std::thread> threads;
  for (int i = 0; i < kLanes; ++i) {
    lanes[i].folder = root_.Path() / ("lane" + std::to_string(i));
    lanes[i].scratch = root_.Path() / ("check" + std::to_string(i));
    lanes[i].script = root_.Path() / "script.txt";
    lanes[i].seed = 20270102u + 1000u * static_cast<std::uint32_t>(i);
    threads.emplace_back([&lane = lanes[i]] { lane.Play(kKillsPerLane, kMaxRuns); });
  }
  for (std::thread& thread : threads) thread.join();

  for (const Lane& lane : lanes) {
    const std::string name = lane.folder.filename().string();
    EXPECT_EQ(lane.problems, std::vector<std::string>{}) << name;
    EXPECT_EQ(lane.kills, kKillsPerLane) << name << ": runs must end by the kill, not on their own";
    if (!lane.last) continue;
    // The game reads the store the last kill left as the test did.
    const test::ProgramRun dump = test::RunProgram({"--dump-store", "--data-dir", lane.folder.string()});
    EXPECT_EQ(dump.status, 0) << dump.output;
    const nlohmann::json stored = nlohmann::json::parse(dump.output, nullptr, false);
    ASSERT_TRUE(stored.is_object() && stored.contains("data") && stored["data"].is_string()) << dump.output;
    const std::optional<GameData> record = GameData::FromJson(stored["data"].get<std::string>());
    ASSERT_TRUE(record.has_value()) << dump.output;
    EXPECT_EQ(*record, *lane.last) << name;
  }
}

}  // namespace
}  // namespace deepdrill

#endif
