#include "game/DigGameManager.h"

#include <algorithm>

#include "catalogue/MissionCV.h"
#include "catalogue/SkinCV.h"
#include "game/GameDataStore.h"
#include "online/UserRank.h"
#include "platform/Clock.h"
#include "platform/Instance.h"
#include "platform/KeyValueStore.h"

namespace deepdrill {

DigGameManager* DigGameManager::Instance() { return platform::FindInstance(_instance); }

// [SECTION] Record

void DigGameManager::Start() { DataLoad(); }

void DigGameManager::DataLoad() {
  platform::KeyValueStore& store = platform::KeyValueStore::Active();
  const platform::DateTime now = platform::Clock::CorrectedNow();
  data = GameDataStore::Read(store, now).value_or(GameData{});
  if (!data.Missions) data.Missions.emplace();
  if (!data.LastAddedMission || data.LastAddedMission->empty()) {
    // A day back, so the first load of a new record unlocks mission 1 at once.
    data.SetLastAddedMission(now.AddDays(-1));
  }
  CheckNewMission();
}

void DigGameManager::DataSave(bool reportScore) {
  if (reportScore) UserRank::ReportScore(data.BestScore);
  GameDataStore::Write(platform::KeyValueStore::Active(), data);
}

// [SECTION] Economy

void DigGameManager::AddReviveItem(int count) {
  data.ReviveItemCount += count;
  DataSave(false);
}

bool DigGameManager::IsExistSkin(int index) const {
  return std::any_of(data.skinList.begin(), data.skinList.end(), [index](const TORVEXSkin& s) { return s.index == index; });
}

bool DigGameManager::IsEquipSkin(int index) const {
  return std::any_of(data.skinList.begin(), data.skinList.end(), [index](const TORVEXSkin& s) {
    return s.index == index && s.state == TORVEXSkinState::Equip;
  });
}

int DigGameManager::SelectedSkinIndex() const {
  for (const TORVEXSkin& skin : data.skinList) {
    if (skin.state == TORVEXSkinState::Equip) return skin.index;
  }
  return -1;
}

int DigGameManager::BestCheapSkinPrice() const {
  int best = kNoSkinPrice;
  for (int index = 0; index < SkinCV::SkinFullCount; ++index) {
    if (IsExistSkin(index)) continue;
    // Free skins (the starting one, the mission reward) are never for sale.
    const int price = SkinCV::GetPrice(index);
    if (price > 0 && price < best) best = price;
  }
  return best;
}

void DigGameManager::BuySkin(int index, bool autoEquip) {
  if (IsExistSkin(index)) return;
  // The shop checks the balance first; refusing here as well keeps a stray call from
  // leaving the player in debt.
  const int price = SkinCV::GetPrice(index);
  if (data.Coin < price) return;
  data.Coin -= price;
  data.skinList.push_back({index, TORVEXSkinState::NotEquip});
  if (autoEquip) EquipSkin(index);
}

void DigGameManager::EquipSkin(int index) {
  for (TORVEXSkin& skin : data.skinList) {
    skin.state = skin.index == index ? TORVEXSkinState::Equip : TORVEXSkinState::NotEquip;
  }
  DataSave(false);
}

// [SECTION] Missions

bool DigGameManager::IsNewMissionDue(platform::DateTime now) const {
  const std::size_t unlocked = data.Missions ? data.Missions->size() : 0;
  if (unlocked >= static_cast<std::size_t>(MissionCV::FullCount)) return false;
  // An unreadable date counts as never unlocked, as the load treats it.
  const platform::DateTime last = data.GetLastAddedMission().value_or(now.AddDays(-1));
  return now.TotalDaysSince(last.Date()) >= 1.0;
}

void DigGameManager::CheckNewMission() {
  const platform::DateTime now = platform::Clock::CorrectedNow();
  if (!IsNewMissionDue(now)) return;
  std::vector<TORVEXMission>& missions = data.Missions ? *data.Missions : data.Missions.emplace();
  missions.push_back({static_cast<int>(missions.size()) + 1, false});
  data.SetLastAddedMission(now);
  DataSave(false);
}

bool DigGameManager::IsGetNewMission() const {
  return data.Missions && !data.Missions->empty() && IsNewMissionDue(platform::Clock::CorrectedNow());
}

bool DigGameManager::IsExistMission(int number) const {
  if (!data.Missions) return false;
  return std::any_of(data.Missions->begin(), data.Missions->end(),
                     [number](const TORVEXMission& m) { return m.Number == number; });
}

bool DigGameManager::IsClearedMission(int number) const {
  if (!data.Missions) return false;
  return std::any_of(data.Missions->begin(), data.Missions->end(),
                     [number](const TORVEXMission& m) { return m.Number == number && m.IsClear; });
}

int DigGameManager::NextOpenMission() const {
  int highest = 0;
  if (data.Missions) {
    for (const TORVEXMission& mission : *data.Missions) highest = std::max(highest, mission.Number);
  }
  return highest + 1;
}

int DigGameManager::NotClearMissionCount() const {
  if (!data.Missions) return 0;
  return static_cast<int>(std::count_if(data.Missions->begin(), data.Missions->end(),
                                        [](const TORVEXMission& m) { return !m.IsClear; }));
}

}  // namespace deepdrill
