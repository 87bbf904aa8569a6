// Saving the player record to the store and loading it back, on a real database file.
// Goal: each well under 1 ms, so a save never costs a frame.

#include <benchmark/benchmark.h>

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
    store_ = KeyValueStore::OpenFile(dir_ / "store.db");
  }
  ~StoreFile() {
    store_.reset();
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  KeyValueStore& Store() { return *store_; }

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

}  // namespace
