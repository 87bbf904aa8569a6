#include "replay/ReplaySandbox.h"

#include <utility>

#include "game/DigGameManager.h"
#include "game/GameData.h"
#include "game/GameDataStore.h"
#include "game/Setting.h"
#include "platform/Application.h"
#include "platform/Clock.h"
#include "platform/Localization.h"
#include "platform/services/AnalyticsService.h"
#include "platform/services/BackendClient.h"
#include "platform/services/EmbeddedBackend.h"
#include "platform/services/PasswordHash.h"
#include "services/StoredKeys.h"

namespace deepdrill {

namespace {

// A value of the play counter at which the start screen asks for nothing.
constexpr int kQuietPlayCount = 1;

GameData RecordOf(const RunStartState& start) {
  GameData data;
  data.Stage = start.stage;
  data.WinCount = start.wins;
  data.SavedScore = start.score;
  data.SavedHP = start.hp;
  data.BestScore = start.best;
  data.Coin = start.coins;
  data.ReviveItemCount = start.reviveItems;
  // The missions up to the one played are open; the last unlock is today, so the start
  // screen unlocks none.
  data.Missions.emplace();
  for (int number = 1; number <= start.mission; ++number) data.Missions->push_back({number, false});
  data.SetLastAddedMission(platform::Clock::CorrectedNow());
  data.skinList = {{0, start.skin == 0 ? TORVEXSkinState::Equip : TORVEXSkinState::NotEquip}};
  if (start.skin > 0) data.skinList.push_back({start.skin, TORVEXSkinState::Equip});
  return data;
}

}  // namespace

ReplaySandbox::ReplaySandbox(const RunStartState& start) {
  store_ = platform::KeyValueStore::OpenInMemory();
  previousStore_ = platform::KeyValueStore::ActiveOrNull();
  platform::KeyValueStore::SetActive(store_.get());
  GameDataStore::Write(*store_, RecordOf(start));
  store_->SetInt(StoredKeys::kSoundState, start.sound ? 1 : 0);
  store_->SetInt(StoredKeys::kVibrateState, start.vibrate ? 1 : 0);
  store_->SetInt(StoredKeys::kLowHPAlert, start.lowHPAlert ? 1 : 0);

  previousBackend_ = platform::BackendClient::Default();
  // The replay's account is thrown away with it: its password costs the least there is,
  // not the memory and time a player's sign-in is worth.
  platform::EmbeddedBackend::Options backendOptions;
  backendOptions.passwordCost = platform::PasswordHash::Minimum();
  backend_ = std::make_shared<platform::EmbeddedBackend>(std::move(backendOptions));
  platform::BackendClient::SetDefault(backend_);

  // The rest is the engine's, which goes before the sandbox: set here, never put back.
  platform::Localization::SetCurrentLanguage(start.language);
  platform::Application::SetInternetReachable(start.online);
  platform::AnalyticsService::SetMuted(true);
  platform::Clock::SetServerGapSeconds(0.0);
  DigGameManager::IsShowDeviceTimeErrorMsg = true;
  Setting::GameContinuousPlayingCount = kQuietPlayCount;
  Setting::MissionFailNumber = -1;
  Setting::PastSelectedBGIndex = -1;
  Setting::PlayedBGMIndex = -1;
  Setting::ContinousClearCount = start.clearStreak;
}

ReplaySandbox::~ReplaySandbox() {
  backend_->WaitIdle();
  platform::BackendClient::SetDefault(std::move(previousBackend_));
  platform::KeyValueStore::SetActive(previousStore_);
}

}  // namespace deepdrill
