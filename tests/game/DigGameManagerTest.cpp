// The controller's record half: load and save with their repairs, the economy, the daily
// mission unlock.
//
// Index
//   [SECTION] Record
//   [SECTION] Economy
//   [SECTION] Missions

#include "game/DigGameManager.h"

#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "LogCapture.h"
#include "RawStoreFile.h"
#include "RecordFixture.h"
#include "catalogue/MissionCV.h"
#include "catalogue/SkinCV.h"
#include "game/GameDataStore.h"
#include "services/StoredKeys.h"

namespace deepdrill {
namespace {

using platform::LogCapture;

// The record a first load of a new installation leaves: mission 1 unlocked now.
GameData FirstRunRecord(platform::DateTime now) {
  // A default GameData already owns skin 0, equipped, so only the mission and the date have to be
  // set for a comparison of the whole record.
  GameData data;
  data.Missions = std::vector<TORVEXMission>{{1, false}};
  data.SetLastAddedMission(now);
  return data;
}

// Builds missions 1 to count in order; won holds the numbers that are cleared. Missions(3, {1, 3})
// gives 1 cleared, 2 open and 3 cleared.
std::vector<TORVEXMission> Missions(int count, std::set<int> won = {}) {
  std::vector<TORVEXMission> missions;
  for (int number = 1; number <= count; ++number) missions.push_back({number, won.count(number) > 0});
  return missions;
}

// Gives each test a controller that has not loaded yet, so the test can first set the clock and
// the store and then call DataLoad itself. Tests that set no time rely on the base fixture's fixed
// clock: the expected date texts and the keys of kept records spell out that moment.
class DigGameManagerTest : public RecordFixture {
 protected:
  void SetUp() override {
    RecordFixture::SetUp();
    manager_ = CreateManager();
  }
  // Loads after storing data, so a test starts from a given saved state.
  void LoadFrom(const GameData& stored) {
    // DataLoad reads the active store and replaces what the controller holds, so the write has to
    // come first.
    GameDataStore::Write(Store(), stored);
    manager_->DataLoad();
  }
  std::string StoredJson() { return Store().GetString(StoredKeys::kData); }

  DigGameManager* manager_ = nullptr;
};

// [SECTION] Record

TEST_F(DigGameManagerTest, InstanceFindsTheSceneController) { EXPECT_EQ(DigGameManager::Instance(), manager_); }

TEST_F(DigGameManagerTest, FirstRunOfANewInstallationUnlocksMissionOneAndSaves) {
  // The seconds are not zero, so the expected stamp shows that the time is kept down to the
  // second.
  SetNow(At(3, 14, 10, 30, 15));
  manager_->DataLoad();
  const GameData& data = manager_->data;
  EXPECT_EQ(data.Stage, 0);
  EXPECT_EQ(data.Coin, 0);
  EXPECT_EQ(data.skinList, (std::vector<TORVEXSkin>{{0, TORVEXSkinState::Equip}}));
  EXPECT_EQ(data.Missions, (std::vector<TORVEXMission>{{1, false}}));
  EXPECT_EQ(data.LastAddedMission, "20260314103015");
  // The load itself saves the new record, without waiting for a first change by the player.
  EXPECT_EQ(StoredJson(), data.ToJson());
  EXPECT_EQ(data, FirstRunRecord(At(3, 14, 10, 30, 15)));
}

TEST_F(DigGameManagerTest, SavedRecordLoadsBackUnchangedTheSameDay) {
  GameData saved = FirstRunRecord(At(3, 14, 8));
  saved.Stage = 9;
  saved.Coin = 42;
  saved.Missions = Missions(3, {1, 3});
  // The skins are out of index order on purpose: the list must come back in the order it was
  // saved.
  saved.skinList = {{0, TORVEXSkinState::NotEquip}, {7, TORVEXSkinState::Equip}, {2, TORVEXSkinState::NotEquip}};
  // Fourteen hours after the last unlock but on the same date, so no mission is added and the
  // whole record can be compared.
  SetNow(At(3, 14, 22));
  LoadFrom(saved);
  EXPECT_EQ(manager_->data, saved);
}

TEST_F(DigGameManagerTest, RecordWithoutMissionsOrDateGetsThemAtLoad) {
  // An empty LastAddedMission is repaired like an absent one: the load unlocks at once.
  for (const char* json : {R"({"Coin":3})", R"({"Coin":3,"LastAddedMission":""})"}) {
    // Written as raw text, since a record saved through GameData would not leave these members
    // out.
    Store().SetString(StoredKeys::kData, json);
    manager_->DataLoad();
    EXPECT_EQ(manager_->data.Coin, 3) << json;
    EXPECT_EQ(manager_->data.Missions, (std::vector<TORVEXMission>{{1, false}})) << json;
    EXPECT_EQ(manager_->data.LastAddedMission, "20260314100000") << json;
  }
}

TEST_F(DigGameManagerTest, UnknownMembersAreDroppedAtTheNextSave) {
  // One unknown member stands at the top level and one inside a mission, so both levels are
  // covered. The stamp is of the current day, which keeps the load from unlocking a mission and
  // changing the expected text.
  Store().SetString(StoredKeys::kData,
                    R"({"Stage":4,"Legacy":[1,2],"Missions":[{"Number":1,"IsClear":false,"Old":1}],)"
                    R"("LastAddedMission":"20260314090000","skinList":[{"index":0,"state":1}]})");
  manager_->DataLoad();
  manager_->DataSave(false);
  // A save writes the complete record: members absent from the loaded text appear with 0, in a
  // fixed order, so the text can be compared as a whole.
  EXPECT_EQ(StoredJson(),
            R"({"Stage":4,"Coin":0,"BestScore":0,"SavedScore":0,"SavedHP":0,"WinCount":0,"ReviveItemCount":0,)"
            R"("Missions":[{"Number":1,"IsClear":false}],"LastAddedMission":"20260314090000",)"
            R"("skinList":[{"index":0,"state":1}]})");
}

TEST_F(DigGameManagerTest, DamagedRecordIsKeptAsideAndTheLoadStartsAfresh) {
  // The outer object counts as one level and the 64 nested arrays make it 65. The text is
  // otherwise valid JSON, so depth alone is the reason to refuse it.
  const std::string tooDeep = R"({"Stage":1,"x":)" + std::string(64, '[') + std::string(64, ']') + "}";
  // The padding already fills kMaxJsonBytes, and the characters around it take the text over the
  // limit.
  const std::string tooLarge = R"({"Stage":1,"pad":")" + std::string(GameData::kMaxJsonBytes, 'x') + R"("})";
  struct Case {
    const char* name;
    std::string text;
  };
  const Case cases[] = {
      {"not JSON", "{\"Stage\":5,\"Coin\""},
      {"depth 65", tooDeep},
      {"over 1 MiB", tooLarge},
      {"not an object", R"(["Stage",5])"},
  };
  const std::string keptKey = std::string(StoredKeys::kData) + "_damaged_20260314100000";
  for (const Case& c : cases) {
    // The clock stands still between cases, so a copy left by the case before would push the next
    // one to a key with a suffix.
    Store().DeleteKey(keptKey);
    Store().SetString(StoredKeys::kData, c.text);
    LogCapture capture;
    manager_->DataLoad();
    // Nothing of the damaged text is taken over, not even a Stage that could be read from it; the
    // result is the record of a first run.
    EXPECT_EQ(manager_->data, FirstRunRecord(At(3, 14, 10))) << c.name;
    EXPECT_EQ(Store().GetString(keptKey), c.text) << c.name;
    EXPECT_EQ(StoredJson(), manager_->data.ToJson()) << c.name;
    EXPECT_EQ(capture.Lines().size(), 1u) << c.name;
    EXPECT_EQ(capture.Count(keptKey), 1) << c.name;
  }
}

TEST_F(DigGameManagerTest, DamagedRecordsOfTheSameSecondGetKeysOfTheirOwn) {
  const std::string base = std::string(StoredKeys::kData) + "_damaged_20260314100000";
  const std::vector<std::string> texts = {"first", "second", "third"};
  for (const std::string& text : texts) {
    // Each load puts a fresh record in place of the damaged one, so the text has to be stored
    // again for the next load.
    Store().SetString(StoredKeys::kData, text);
    manager_->DataLoad();
  }
  // The first copy takes the plain key; later ones of the same second count on from _2, so no copy
  // overwrites an earlier one.
  EXPECT_EQ(Store().GetString(base), "first");
  EXPECT_EQ(Store().GetString(base + "_2"), "second");
  EXPECT_EQ(Store().GetString(base + "_3"), "third");
}

TEST_F(DigGameManagerTest, ADamagedMemberIsRepairedTheRestKeptAndTheOriginalKeptAside) {
  // A date that does not parse and a skin state the record does not know, in a record of
  // real progress.
  const std::string stored =
      R"({"Stage":9,"Coin":42,"BestScore":1200,"Missions":[{"Number":1,"IsClear":true},{"Number":2,"IsClear":false},)"
      R"({"Number":3,"IsClear":true}],"LastAddedMission":"2026-03-13 09:00:00",)"
      R"("skinList":[{"index":0,"state":0},{"index":7,"state":1},{"index":2,"state":5}]})";
  Store().SetString(StoredKeys::kData, stored);
  LogCapture capture;
  manager_->DataLoad();
  const GameData& data = manager_->data;
  EXPECT_EQ(data.Stage, 9);
  EXPECT_EQ(data.Coin, 42);
  EXPECT_EQ(data.BestScore, 1200);
  // The unknown state 5 becomes NotEquip, while the entry itself and the order of the list stay.
  EXPECT_EQ(data.skinList, (std::vector<TORVEXSkin>{{0, TORVEXSkinState::NotEquip}, {7, TORVEXSkinState::Equip},
                                                    {2, TORVEXSkinState::NotEquip}}));
  // The date counts as absent, so the load puts it a day back and today's mission unlocks.
  EXPECT_EQ(data.Missions, (std::vector<TORVEXMission>{{1, true}, {2, false}, {3, true}, {4, false}}));
  EXPECT_EQ(data.LastAddedMission, "20260314100000");

  const std::string keptKey = std::string(StoredKeys::kData) + "_damaged_20260314100000";
  // The copy is the untouched original with both damaged members, not the repaired record.
  EXPECT_EQ(Store().GetString(keptKey), stored);
  EXPECT_EQ(StoredJson(), data.ToJson());
  // Both repairs share a single log line, which names the kept key and each repaired member by its
  // path.
  ASSERT_EQ(capture.Lines().size(), 1u);
  EXPECT_EQ(capture.Count(keptKey), 1);
  EXPECT_EQ(capture.Count("LastAddedMission"), 1);
  EXPECT_EQ(capture.Count("skinList[2].state"), 1);

  // The repaired record took the damaged one's place: the next load keeps nothing more.
  manager_->DataLoad();
  EXPECT_EQ(manager_->data, data);
  EXPECT_FALSE(Store().HasKey(keptKey + "_2"));
  EXPECT_EQ(capture.Lines().size(), 1u);
}

// Another program (or a damaged page) may leave the record stored as something other than
// text: it is kept as it is stored, and the game starts a fresh record.
TEST_F(DigGameManagerTest, ARecordStoredAsAnythingButTextIsKeptAsStored) {
  // The process id in the name keeps test processes that run at the same time out of each other's
  // folder.
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("deepdrill-record-kinds-" + std::to_string(::getpid()));
  std::filesystem::remove_all(folder);
  const std::filesystem::path file = folder / "store.db";
  struct Case {
    const char* sqlValue;
    const char* kept;  // typeof and hex of the kept copy
  };
  // The kept copy must have the stored type as well as the value. The hex of a number is taken
  // over its text, so 42 gives 34 for "4" and 32 for "2".
  const Case cases[] = {
      {"x'7B225374616765223A397D'", "blob:7B225374616765223A397D"},
      {"42", "integer:3432"},
      {"0.5", "real:302E35"},
      {"NULL", "null:"},
  };
  {
    auto store = platform::KeyValueStore::OpenFile(file);
    platform::KeyValueStore::SetActive(store.get());
    const std::string keptKey = std::string(StoredKeys::kData) + "_damaged_20260314100000";
    for (const Case& c : cases) {
      store->DeleteKey(keptKey);
      // Writes straight into the database file, past KeyValueStore, to put a value of another
      // SQLite type under the record's key.
      test::ExecOnStoreFile(file, std::string("INSERT OR REPLACE INTO kv VALUES ('data', ") + c.sqlValue + ")");
      LogCapture capture;
      manager_->DataLoad();
      EXPECT_EQ(manager_->data, FirstRunRecord(At(3, 14, 10))) << c.sqlValue;
      EXPECT_EQ(test::StoredValueOf(file, keptKey), c.kept) << c.sqlValue;
      EXPECT_EQ(store->GetString(StoredKeys::kData), manager_->data.ToJson()) << c.sqlValue;
      EXPECT_EQ(capture.Count(keptKey), 1) << c.sqlValue;
    }
    // The store is destroyed at the end of this block, so the global pointer to it has to be
    // cleared first.
    platform::KeyValueStore::SetActive(nullptr);
  }
  // Comes after the block, when the store object is gone and no longer holds the file.
  std::filesystem::remove_all(folder);
}

TEST_F(DigGameManagerTest, SavedRecordReadsBackFromAReopenedFileStore) {
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("deepdrill-record-" + std::to_string(::getpid()));
  std::filesystem::remove_all(folder);
  const std::filesystem::path file = folder / "store.db";
  GameData saved;
  {
    auto store = platform::KeyValueStore::OpenFile(file);
    platform::KeyValueStore::SetActive(store.get());
    manager_->DataLoad();
    manager_->data.Coin = 77;
    // The cleared mission and the 77 coins are only in memory at this point; the purchase on the
    // next line saves the whole record and takes them along.
    manager_->data.Missions->front().Clear();
    manager_->BuySkin(3, true);
    saved = manager_->data;
    platform::KeyValueStore::SetActive(nullptr);
  }
  {
    auto store = platform::KeyValueStore::OpenFile(file);
    platform::KeyValueStore::SetActive(store.get());
    // A new controller has nothing in memory from the first, so what it loads can only come from
    // the file.
    DigGameManager* next = CreateManager();
    next->DataLoad();
    EXPECT_EQ(next->data, saved);
    EXPECT_EQ(next->data.Coin, 77 - SkinCV::GetPrice(3));
    platform::KeyValueStore::SetActive(nullptr);
  }
  std::filesystem::remove_all(folder);
}

// [SECTION] Economy

TEST_F(DigGameManagerTest, AddReviveItemChangesTheCountAndSaves) {
  manager_->DataLoad();
  manager_->AddReviveItem(10);
  // A negative amount takes items away: 0 + 10 - 1 leaves 9, in memory and in the store.
  manager_->AddReviveItem(-1);
  EXPECT_EQ(manager_->data.ReviveItemCount, 9);
  EXPECT_EQ(GameData::FromJson(StoredJson())->ReviveItemCount, 9);
}

TEST_F(DigGameManagerTest, BestCheapSkinPriceSkipsOwnedAndFreeSkins) {
  struct Case {
    const char* name;
    std::vector<int> owned;
    int price;
  };
  std::vector<int> allPriced;
  for (int index = 0; index < SkinCV::SkinFullCount; ++index) {
    if (SkinCV::GetPrice(index) > 0) allPriced.push_back(index);
  }
  // Owning skin 1 moves the cheapest price from 5 to 10, and owning 1, 2 and 3 in any order moves
  // it to 20. In the last case only free skins are left to get; they are not offered, so the
  // result is kNoSkinPrice.
  const Case cases[] = {
      {"fresh record", {0}, 5},
      {"cheapest owned", {0, 1}, 10},
      {"out of order", {0, 2, 1, 3}, 20},
      {"every priced skin owned, free ones not", allPriced, DigGameManager::kNoSkinPrice},
  };
  for (const Case& c : cases) {
    manager_->data.skinList.clear();
    for (int index : c.owned) manager_->data.skinList.push_back({index, TORVEXSkinState::NotEquip});
    EXPECT_EQ(manager_->BestCheapSkinPrice(), c.price) << c.name;
  }
  EXPECT_EQ(DigGameManager::kNoSkinPrice, 100000);
}

TEST_F(DigGameManagerTest, BuyingFromTheShopChargesEquipsAndSaves) {
  manager_->DataLoad();
  manager_->data.Coin = 100;
  manager_->BuySkin(13, true);
  EXPECT_EQ(manager_->data.Coin, 100 - SkinCV::GetPrice(13));
  // The new skin is appended behind the others, and equipping it takes skin 0 off in the same
  // step.
  EXPECT_EQ(manager_->data.skinList,
            (std::vector<TORVEXSkin>{{0, TORVEXSkinState::NotEquip}, {13, TORVEXSkinState::Equip}}));
  EXPECT_EQ(manager_->SelectedSkinIndex(), 13);
  EXPECT_TRUE(manager_->IsEquipSkin(13));
  EXPECT_FALSE(manager_->IsEquipSkin(0));
  EXPECT_EQ(StoredJson(), manager_->data.ToJson());
}

TEST_F(DigGameManagerTest, BuyingWithoutEquipAddsTheSkinAndLeavesTheStoreAlone) {
  manager_->DataLoad();
  const std::string before = StoredJson();
  manager_->data.Coin = 20;
  // Skin 4 costs the full 20 coins. Without equipping, the purchase changes only the record in
  // memory, so coins and skin reach the store with a later save.
  manager_->BuySkin(4, false);
  EXPECT_EQ(manager_->data.Coin, 0);
  EXPECT_EQ(manager_->data.skinList.back(), (TORVEXSkin{4, TORVEXSkinState::NotEquip}));
  EXPECT_TRUE(manager_->IsExistSkin(4));
  EXPECT_EQ(manager_->SelectedSkinIndex(), 0);
  EXPECT_EQ(StoredJson(), before);
}

TEST_F(DigGameManagerTest, BuyingAnOwnedSkinDoesNothing) {
  manager_->DataLoad();
  manager_->data.Coin = 50;
  manager_->BuySkin(6, false);
  const GameData afterFirst = manager_->data;
  const std::string stored = StoredJson();
  // Neither flag may charge again, and even with autoEquip true a skin already owned is not
  // equipped by a purchase.
  for (bool autoEquip : {false, true}) {
    manager_->BuySkin(6, autoEquip);
    EXPECT_EQ(manager_->data, afterFirst) << autoEquip;
    EXPECT_EQ(StoredJson(), stored) << autoEquip;
  }
}

TEST_F(DigGameManagerTest, BuyingWithTooFewCoinsDoesNothing) {
  manager_->DataLoad();
  // One coin short of the price, the closest amount that must still be refused.
  manager_->data.Coin = SkinCV::GetPrice(11) - 1;
  const GameData before = manager_->data;
  const std::string stored = StoredJson();
  manager_->BuySkin(11, true);
  EXPECT_EQ(manager_->data, before);
  EXPECT_EQ(StoredJson(), stored);
}

TEST_F(DigGameManagerTest, EquipLeavesExactlyOneSkinEquippedAndSaves) {
  manager_->DataLoad();
  // A damaged history with two equipped entries is healed by the next equip.
  manager_->data.skinList = {{0, TORVEXSkinState::Equip}, {5, TORVEXSkinState::Equip}, {9, TORVEXSkinState::NotEquip}};
  // With two entries equipped, the first in the list counts as the selected one.
  EXPECT_EQ(manager_->SelectedSkinIndex(), 0);
  manager_->EquipSkin(9);
  EXPECT_EQ(manager_->data.skinList, (std::vector<TORVEXSkin>{{0, TORVEXSkinState::NotEquip},
                                                              {5, TORVEXSkinState::NotEquip},
                                                              {9, TORVEXSkinState::Equip}}));
  EXPECT_EQ(StoredJson(), manager_->data.ToJson());
  manager_->data.skinList.clear();
  // An empty list has no selection, which is reported as -1.
  EXPECT_EQ(manager_->SelectedSkinIndex(), -1);
  EXPECT_FALSE(manager_->IsExistSkin(0));
}

// [SECTION] Missions

TEST_F(DigGameManagerTest, NextMissionUnlocksWhenTheDateChangesAndOnlyThen) {
  SetNow(At(3, 14, 23, 59));
  manager_->DataLoad();  // mission 1, unlocked at 23:59
  struct Step {
    platform::DateTime now;
    int unlocked;
  };
  // The steps run on one record, so each builds on the unlock before it. What counts is the
  // calendar date, not the hours passed or the number of days missed.
  const Step steps[] = {
      {At(3, 14, 23, 59, 59), 1},
      {At(3, 15, 0, 0, 0), 2},  // one minute after the last unlock
      {At(3, 15, 0, 1), 2},
      {At(3, 15, 23, 59, 59), 2},
      {At(3, 16, 0, 0, 0), 3},
      {At(3, 23, 9), 4},  // a week away unlocks exactly one
      {At(3, 23, 10), 4},
  };
  for (const Step& step : steps) {
    SetNow(step.now);
    const std::string when = step.now.ToString("yyyy-MM-dd HH:mm:ss");
    // Asked before CheckNewMission, because the unlock writes a new stamp and the answer would
    // then be false.
    const bool due = manager_->IsGetNewMission();
    manager_->CheckNewMission();
    ASSERT_EQ(manager_->data.Missions->size(), static_cast<std::size_t>(step.unlocked)) << when;
    // The stamp equals the time of this step only if this step unlocked a mission, so the earlier
    // answer is checked against what really happened.
    EXPECT_EQ(due, manager_->data.LastAddedMission == step.now.ToString("yyyyMMddHHmmss")) << when;
    EXPECT_EQ(manager_->data.Missions->back(), (TORVEXMission{step.unlocked, false})) << when;
    EXPECT_EQ(StoredJson(), manager_->data.ToJson()) << when;
  }
}

TEST_F(DigGameManagerTest, UnlockFollowsTheServerCorrectedDate) {
  SetNow(At(3, 14, 22));
  manager_->DataLoad();
  // 22:00 plus three hours is 01:00 on the next day, so an unlock is due although the device's own
  // date has not changed. The stamp takes the corrected time too.
  platform::Clock::SetServerGapSeconds(3 * 3600.0);  // the server is already on the 15th
  EXPECT_TRUE(manager_->IsGetNewMission());
  manager_->CheckNewMission();
  EXPECT_EQ(manager_->data.Missions->size(), 2u);
  EXPECT_EQ(manager_->data.LastAddedMission, "20260315010000");
}

TEST_F(DigGameManagerTest, AtTheCalendarsEndTheDateReadsBackAndNoMoreUnlock) {
  SetNow(platform::DateTime::FromCivil(9999, 12, 31, 23, 59, 59));
  manager_->DataLoad();
  EXPECT_EQ(manager_->data.LastAddedMission, "99991231235959");
  EXPECT_EQ(manager_->data.Missions, (std::vector<TORVEXMission>{{1, false}}));
  // Days go by past the end; the calendar does not.
  for (const double days : {1.0, 40.0}) {
    // AddDays stops at the last moment of the calendar, so today's date still equals the stamp's
    // and no unlock is due.
    SetNow(platform::DateTime::FromCivil(9999, 12, 31, 23, 59, 59).AddDays(days));
    LogCapture capture;
    manager_->DataLoad();
    EXPECT_EQ(manager_->data.Missions, (std::vector<TORVEXMission>{{1, false}})) << days;
    EXPECT_EQ(manager_->data.LastAddedMission, "99991231235959") << days;
    EXPECT_EQ(capture.Lines().size(), 0u) << days << ": nothing set aside";
  }
}

TEST_F(DigGameManagerTest, AllMissionsUnlockedStopsTheDailyUnlock) {
  GameData saved = FirstRunRecord(At(3, 1, 9));
  // The stamp is many days old, so the date alone would allow an unlock; the full list is what
  // prevents it.
  saved.Missions = Missions(MissionCV::FullCount);
  SetNow(At(3, 14, 9));
  LoadFrom(saved);
  EXPECT_FALSE(manager_->IsGetNewMission());
  EXPECT_EQ(manager_->data, saved);
}

TEST_F(DigGameManagerTest, NewMissionIsNotAnnouncedBeforeTheFirstUnlock) {
  // The list is present but empty. Although the stamp lies on an earlier date, nothing is
  // announced until a first mission exists.
  manager_->data.Missions.emplace();
  manager_->data.SetLastAddedMission(At(3, 1));
  EXPECT_FALSE(manager_->IsGetNewMission());
  manager_->data.Missions = Missions(1);
  EXPECT_TRUE(manager_->IsGetNewMission());
  // Asking unlocks nothing: no entry is added and nothing is saved.
  EXPECT_EQ(manager_->data.Missions->size(), 1u);
  EXPECT_FALSE(Store().HasKey(StoredKeys::kData));
}

TEST_F(DigGameManagerTest, MissionQueries) {
  struct Case {
    const char* name;
    std::vector<TORVEXMission> missions;
    int nextOpen;
    int notCleared;
  };
  // The next number follows the length of the list and not the wins: with 1 to 3 unlocked and 2
  // won it is 4, while 2 missions are still open.
  const Case cases[] = {
      {"none", {}, 1, 0},
      {"1 to 3, none won", Missions(3), 4, 3},
      {"1 to 3, 2 won", Missions(3, {2}), 4, 2},
      {"all won", Missions(5, {1, 2, 3, 4, 5}), 6, 0},
  };
  for (const Case& c : cases) {
    manager_->data.Missions = c.missions;
    EXPECT_EQ(manager_->NextOpenMission(), c.nextOpen) << c.name;
    EXPECT_EQ(manager_->NotClearMissionCount(), c.notCleared) << c.name;
    // Covers 0, just below the first mission, and 6, just past the longest list of five.
    for (int number = 0; number <= 6; ++number) {
      const bool exists = number >= 1 && number <= static_cast<int>(c.missions.size());
      EXPECT_EQ(manager_->IsExistMission(number), exists) << c.name << " #" << number;
      // The check of exists comes first and keeps the lookup at number - 1 inside the list.
      EXPECT_EQ(manager_->IsClearedMission(number), exists && c.missions[number - 1].IsClear)
          << c.name << " #" << number;
    }
  }
  // A list that is absent altogether is answered like an empty one: the next mission is 1 and none
  // exists.
  manager_->data.Missions.reset();
  EXPECT_EQ(manager_->NextOpenMission(), 1);
  EXPECT_FALSE(manager_->IsExistMission(1));
}

}  // namespace
}  // namespace deepdrill
