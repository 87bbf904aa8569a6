// Saving the player record to the store and loading it back, on a real database file
// (write-ahead log, every commit synced to the disk).
//   BM_SaveChangedRecord  each save changes the record, as a level clear does, so every
//                         one writes and syncs; the mean and the 99th percentile of a save.
//                         Goal: p99 at most 1 ms, so a save never costs a frame.
//   BM_LoadRecord         reading the whole record back, as every start does. Goal: well
//                         under 1 ms.
// The file lies in the system's temporary folder: give TMPDIR a folder on the disk the
// game's data folder would be on, if that is another.

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "game/GameData.h"
#include "game/GameDataStore.h"
#include "platform/DateTime.h"
#include "platform/KeyValueStore.h"

namespace {

namespace fs = std::filesystem;
using deepdrill::GameData;
using deepdrill::GameDataStore;
using deepdrill::platform::DateTime;
using deepdrill::platform::KeyValueStore;

// A well-played record: every mission unlocked, most won, every skin owned.
GameData RichRecord() {
  GameData data;
  data.Stage = 140;
  data.Coin = 1234;
  data.BestScore = 98765;
  data.SavedScore = 4321;
  data.SavedHP = 37;
  data.WinCount = 12;
  data.ReviveItemCount = 9;
  data.Missions.emplace();
  for (int n = 1; n <= 27; ++n) data.Missions->push_back({n, n % 4 != 0});
  data.SetLastAddedMission(DateTime::FromCivil(2026, 12, 22, 9, 30, 0));
  data.skinList.clear();
  for (int i = 0; i < 16; ++i) {
    data.skinList.push_back({i, i == 7 ? deepdrill::TORVEXSkinState::Equip : deepdrill::TORVEXSkinState::NotEquip});
  }
  return data;
}

class StoreFile {
 public:
  StoreFile() : folder_("deepdrill-bench-") { store_ = KeyValueStore::OpenFile(folder_.Path() / "store.db"); }
  ~StoreFile() { store_.reset(); }
  KeyValueStore& Store() { return *store_; }

 private:
  bench::TempFolder folder_;
  std::unique_ptr<KeyValueStore> store_;
};

void BM_SaveChangedRecord(benchmark::State& state) {
  StoreFile file;
  GameData data = RichRecord();
  GameDataStore::Write(file.Store(), data);
  std::vector<double> savesMs;
  for (auto _ : state) {
    // What a level clear changes: the stage, the coins, the score carried on.
    ++data.Stage;
    data.Coin += 7;
    data.SavedScore += 113;
    const auto start = std::chrono::steady_clock::now();
    const bool saved = GameDataStore::Write(file.Store(), data);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!saved) {
      state.SkipWithError("the record was not saved");
      break;
    }
    state.SetIterationTime(seconds);
    savesMs.push_back(seconds * 1e3);
  }
  if (savesMs.empty()) return;
  double sum = 0.0;
  for (const double ms : savesMs) sum += ms;
  state.counters["mean_ms"] = sum / static_cast<double>(savesMs.size());
  state.counters["p99_ms"] = bench::Percentile(savesMs, 0.99);
  state.SetLabel("goal: p99 <= 1 ms");
}
BENCHMARK(BM_SaveChangedRecord)->Unit(benchmark::kMicrosecond)->UseManualTime()->Iterations(2000);

void BM_LoadRecord(benchmark::State& state) {
  StoreFile file;
  GameDataStore::Write(file.Store(), RichRecord());
  const DateTime now = DateTime::FromCivil(2026, 12, 22, 10, 0, 0);
  for (auto _ : state) {
    auto loaded = GameDataStore::Read(file.Store(), now);
    benchmark::DoNotOptimize(loaded);
  }
  state.SetLabel("goal: well under 1 ms");
}
BENCHMARK(BM_LoadRecord)->Unit(benchmark::kMicrosecond);

}  // namespace
