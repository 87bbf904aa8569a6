// Saving the player record to the store and loading it back, on a real database file.
// Goal: each well under 1 ms, so a save never costs a frame. While another process holds
// the file's write lock, the saves of a busy frame together with the retry of what is
// unsaved stay under one frame (16.7 ms).

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <filesystem>
#include <memory>
#include <random>
#include <string>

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
  StoreFile() {
    std::random_device rd;
    dir_ = fs::temp_directory_path() / ("deepdrill-bench-" + std::to_string(rd()));
    store_ = KeyValueStore::OpenFile(File());
  }
  ~StoreFile() {
    store_.reset();
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  KeyValueStore& Store() { return *store_; }
  fs::path File() const { return dir_ / "store.db"; }

 private:
  fs::path dir_;
  std::unique_ptr<KeyValueStore> store_;
};

void BM_SaveRecord(benchmark::State& state) {
  StoreFile file;
  const GameData data = RichRecord();
  for (auto _ : state) GameDataStore::Write(file.Store(), data);
}
BENCHMARK(BM_SaveRecord)->Unit(benchmark::kMicrosecond);

void BM_LoadRecord(benchmark::State& state) {
  StoreFile file;
  GameDataStore::Write(file.Store(), RichRecord());
  const DateTime now = DateTime::FromCivil(2026, 12, 22, 10, 0, 0);
  for (auto _ : state) {
    auto loaded = GameDataStore::Read(file.Store(), now);
    benchmark::DoNotOptimize(loaded);
  }
}
BENCHMARK(BM_LoadRecord)->Unit(benchmark::kMicrosecond);

void BM_SavesOfAFrameWhileLocked(benchmark::State& state) {
  StoreFile file;
  file.Store().SetInt("Coin", 0);
  // Each refusal is reported; here only the time counts.
  file.Store().SetFailureReporter([](std::string_view) {});
  // Another program holds the write lock for the whole measure.
  sqlite3* other = nullptr;
  sqlite3_open(file.File().c_str(), &other);
  sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
  const GameData data = RichRecord();
  for (auto _ : state) {
    // The once-a-second retry, then the record and three settings, as a frame with a stage
    // clear may save them.
    file.Store().RetryUnsavedWrites();
    GameDataStore::Write(file.Store(), data);
    file.Store().SetInt("SoundState", 1);
    file.Store().SetInt("VibrateState", 1);
    file.Store().SetInt("LowHPAlert", 0);
  }
  if (!file.Store().HasUnsavedWrites()) state.SkipWithError("the lock did not hold the saves back");
  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);
}
BENCHMARK(BM_SavesOfAFrameWhileLocked)->Unit(benchmark::kMillisecond);

}  // namespace
