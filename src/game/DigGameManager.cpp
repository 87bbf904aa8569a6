// The game controller. Index:
//   [SECTION] Start-up       scene start, start HP on the map
//   [SECTION] Run flow       run start, clear, end
//   [SECTION] Pause          pausing and going on, giving up
//   [SECTION] Leaving        leaving to a fresh scene
//   [SECTION] Record         load and save
//   [SECTION] Economy        revive items, bonus coins, skins
//   [SECTION] Missions       daily unlock and the mission-list queries
#include "game/DigGameManager.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

#include "audio/SoundKeys.h"
#include "audio/SoundManager.h"
#include "catalogue/MissionCV.h"
#include "catalogue/SkinCV.h"
#include "game/CV.h"
#include "game/GameDataStore.h"
#include "game/SceneIndices.h"
#include "game/Setting.h"
#include "level/BackgroundManager.h"
#include "level/MapColorManager.h"
#include "level/PatternSpawner.h"
#include "online/BackendManager.h"
#include "online/UserRank.h"
#include "platform/Clock.h"
#include "platform/Format.h"
#include "platform/Input.h"
#include "platform/Instance.h"
#include "platform/KeyValueStore.h"
#include "platform/Localization.h"
#include "platform/SceneManager.h"
#include "platform/Time.h"
#include "playfield/CameraManager.h"
#include "playfield/Character.h"
#include "playfield/HealObject.h"
#include "playfield/LineObject.h"
#include "playfield/Obstacle.h"
#include "playfield/TailManager.h"
#include "replay/RunObserver.h"
#include "services/ExternalFunctions.h"
#include "ui/BackButtonManager.h"
#include "ui/Popup_Pause.h"
#include "ui/UIManager.h"

namespace deepdrill {

namespace {

constexpr int kStageClearEventMaxStage = 500;
constexpr int kStageClearEventEvery = 10;

}  // namespace

DigGameManager* DigGameManager::Instance() { return platform::FindInstance(_instance); }

std::span<const platform::NamedOperation> DigGameManager::Operations() const {
  static const platform::NamedOperation kOperations[] = {
      platform::Op<&DigGameManager::Callback_GoFirstScene>("Callback_GoFirstScene"),
      platform::Op<&DigGameManager::MissionFail_GoFirstScene>("MissionFail_GoFirstScene"),
      platform::Op<&DigGameManager::GoFirstSceneCallback>("GoFirstSceneCallback"),
      platform::Op<&DigGameManager::Pause>("Pause"),
  };
  return kOperations;
}

// [SECTION] Start-up

void DigGameManager::Start() {
  ContinousClearCount = Setting::ContinousClearCount;
  UIManager* ui = UIManager::Instance();
  if (ui != nullptr) ui->DoBlackScene(false, kFadeSec, nullptr);

  // The backend measures the gap; its magnitude is the same either way round.
  if (std::abs(platform::Clock::ServerGapSeconds()) > kDeviceTimeToleranceSec && !IsShowDeviceTimeErrorMsg) {
    IsShowDeviceTimeErrorMsg = true;
    if (ui != nullptr) {
      ui->CreateConfirmPopup(platform::Localization::Term("CheckDeviceTimeTitle"),
                             platform::Localization::Term("CheckDeviceTime"),
                             platform::Localization::Term("UI_Confirm"), "", nullptr, true);
    }
  }

  DataLoad();
  if (colorManager) colorManager->Initialize(character.Get());
  if (ui != nullptr) ui->InitializeUI(data.BestScore);
  SetHP_ToMapUI(data.SavedHP);
  if (colorManager && colorManager->bgManager) {
    colorManager->bgManager->SetSkin(SkinCV::GetBgIndex(SelectedSkinIndex()), Setting::GameContinuousPlayingCount == 0);
  }
  if (SoundManager* sound = SoundManager::Instance()) sound->SetBGMPitch(1.0f);
  if (Setting::GameContinuousPlayingCount == CV::ShowAppRateGamePlayCount && ui != nullptr) ui->CreateStarRatePopup();
  if (data.Missions) {
    SkinCV::CheckMissionClearReward(*data.Missions, [this](int skin) { BuySkin(skin, false); });
  }
}

void DigGameManager::SetHP_ToMapUI(int val) {
  const bool unlimited = val < 0;
  if (Text_StartHP) {
    // A value of -1 empties the label and shows the icon, 0 prints the base HP of 20, and 7 prints
    // 7.
    Text_StartHP->SetText(unlimited ? std::string() : std::to_string(val > 0 ? val : CV::CharacterBaseHP));
  }
  if (Go_InfinityHPIcon) Go_InfinityHPIcon->SetActive(unlimited);
}

// [SECTION] Run flow

void DigGameManager::GameStart() {
  // Clears the number MissionFail_GoFirstScene may have left behind. A ladder run has no mission,
  // which the index of -1 below expresses.
  Setting::MissionFailNumber = -1;
  GameStart(false, GameMode::Normal, data.SavedHP, 1.0f, true, 0, 0, false, CurMissionUIType::none, -1);
  Zembra::ExternalFunctions::LogEventIfPresent("GameStart");
}

void DigGameManager::GameStart(const MissionInformation& info) {
  // Mission numbers start at 1 and the index at 0, so mission 5 is stored as 4, and the MissionCV
  // calls add the 1 back. A mission with exactly 1 HP turns avoidMode on.
  GameStart(true, info.mode, info.hp, info.speedRate, info.isGenHeal, info.time, info.MaxValue, info.hp == 1,
            info.missionUIType, info.number - 1);
}

void DigGameManager::GameStart(bool isMissionMode, GameMode mode, int startHP, float startSpeedRate, bool isGenHeal,
                               int limitTime, int missionMaxVal, bool avoidMode, CurMissionUIType missionUIType,
                               int selectMissionIndex) {
  if (BackButtonManager* back = BackButtonManager::Instance()) back->BlockBackButton(true);
  IsMissionMode = isMissionMode;
  gameMode = mode;
  SelectedMissionIndex = selectMissionIndex;
  // Before anything of the run happens: a replay takes the run's start from here.
  RunObserver::NotifyRunStarting(*this);
  if (camManager) camManager->GameStartListener();
  if (!character) return;

  auto ready = platform::WhileAlive(this, [isMissionMode, startHP, isGenHeal, limitTime, missionMaxVal, avoidMode,
                                           missionUIType, selectMissionIndex](DigGameManager& manager) {
    manager.EnterRunning();
    if (manager.spawner && manager.character) {
      const platform::Ref<platform::GameObject> drill(&manager.character->GetGameObject());
      manager.spawner->GameStartListener(isGenHeal, avoidMode, drill);
    }
    if (UIManager* ui = UIManager::Instance()) {
      const float fullDistance = manager.spawner ? manager.spawner->PatternFullDistance() : 0.0f;
      ui->OpenGameUI(isMissionMode, startHP, manager.data.Stage, fullDistance, limitTime, missionUIType,
                     MissionCV::GetMarkText(selectMissionIndex + 1, missionMaxVal));
    }
  });
  character->GameStartListener(SelectedMissionIndex, startHP, data.WinCount, std::move(ready), startSpeedRate,
                               MissionCV::IsRealTimeCheckMission(SelectedMissionIndex + 1));
}

void DigGameManager::EnterRunning() {
  IsGame = true;
  BackButtonManager* back = BackButtonManager::Instance();
  if (back == nullptr) return;
  if (!pauseHandlerPushed_) {
    back->Add(this, "Pause");
    pauseHandlerPushed_ = true;
  }
  back->BlockBackButton(false);
}

void DigGameManager::LeaveRunning() {
  IsGame = false;
  // A loop left sounding would run on into the next scene and double up with its own.
  if (SoundManager* sound = SoundManager::Instance()) sound->CancelLoopSounds();
  BackButtonManager* back = BackButtonManager::Instance();
  if (back == nullptr) return;
  if (pauseHandlerPushed_ && !back->DIC_BACKBTN.empty()) {
    const BackBtnItem& top = back->DIC_BACKBTN.rbegin()->second;
    if (top.script.Get() == this && top.method == "Pause") back->Remove(1);
  }
  pauseHandlerPushed_ = false;
  // Until the screens that follow offer their own way out.
  back->BlockBackButton(true);
}

void DigGameManager::GameClear(int curHP, int score, std::function<void()> callback) {
  LeaveRunning();
  if (!IsMissionMode) {
    if (BackButtonManager* back = BackButtonManager::Instance()) back->Add(this, "Callback_GoFirstScene");
    data.SavedScore = score;
    data.SavedHP = curHP;
    data.WinCount += 1;
    data.Stage += 1;
    data.Coin += 1;
    Setting::ContinousClearCount += 1;
    ContinousClearCount = Setting::ContinousClearCount;
    IsRunCleared = true;
    if (score >= data.BestScore) data.BestScore = score;
    DataSave(false);
    Zembra::ExternalFunctions::LogEventIfPresent("GameSuccess");
    if (data.Stage <= kStageClearEventMaxStage && data.Stage % kStageClearEventEvery == 0) {
      Zembra::ExternalFunctions::LogEventIfPresent(platform::Format("StageClear{0}", data.Stage));
    }
    if (ContinousClearCount >= 2) {
      Zembra::ExternalFunctions::LogEventIfPresent(platform::Format("ContinousSuccess{0}", ContinousClearCount));
    }
  }
  if (callback) callback();
}

void DigGameManager::ClearActionCallback() {
  if (UIManager* ui = UIManager::Instance()) {
    ui->LevelClearMessage(platform::Localization::FormatTerm("CompleteLevel", {data.Stage}));
  }
}

void DigGameManager::GameEnd(GameEndType endType, int curScore, std::function<void()> reviveCallback) {
  // A mission ignores the score and the revive callback: it is judged from the character's own
  // values and offers no revive.
  if (IsMissionMode) {
    EndMissionRun(endType);
  } else {
    EndStageRun(curScore, std::move(reviveCallback));
  }
}

void DigGameManager::EndStageRun(int curScore, std::function<void()> reviveCallback) {
  LeaveRunning();
  const int bestScore = data.BestScore > curScore ? data.BestScore : curScore;
  UIManager* ui = UIManager::Instance();
  if (ui == nullptr) return;
  ui->HideGameUI(true);
  auto answer = [bestScore, revive = std::move(reviveCallback)](DigGameManager& manager, RetryType type) {
    if (type == RetryType::UseItem || type == RetryType::ShowVideo) {
      manager.EnterRunning();
      if (UIManager* current = UIManager::Instance()) current->HideGameUI(false);
      if (revive) revive();
      return;
    }
    manager.ForfeitStageRun(bestScore);
  };
  ui->CreateResultUI(curScore, bestScore, platform::WhileAlive(this, std::move(answer)));
}

void DigGameManager::ForfeitStageRun(int bestScore) {
  if (UIManager* ui = UIManager::Instance()) ui->CloseGameUI();
  data.SavedHP = 0;
  data.SavedScore = 0;
  data.WinCount = 0;
  data.BestScore = bestScore;
  GoFirstScene(true);
  Zembra::ExternalFunctions::LogEventIfPresent("GameFail");
  Setting::ContinousClearCount = 0;
  ContinousClearCount = 0;
}

void DigGameManager::EndMissionRun(GameEndType endType) {
  LeaveRunning();
  if (IsMissionEnd) return;
  IsMissionEnd = true;
  HideFieldObjects();

  const int number = SelectedMissionIndex + 1;
  const bool dying = MissionCV::IsDyingClear(number);
  bool won = false;
  switch (endType) {
    case GameEndType::MissionClear:
      won = true;
      break;
    case GameEndType::Die:
      won = dying;
      break;
    case GameEndType::TimerEnd:
      won = !dying && character && MissionCV::IsClear(number, character->moveDistance, character->score, character->HP);
      break;
  }

  UIManager* ui = UIManager::Instance();
  if (won) {
    IsRunCleared = true;
    if (data.Missions) {
      auto entry = std::find_if(data.Missions->begin(), data.Missions->end(),
                                [number](const TORVEXMission& m) { return m.Number == number; });
      if (entry != data.Missions->end()) entry->IsClear = true;
    }
    if (ui != nullptr) {
      ui->PlayFirecracker();
      ui->MissionClearMessageEffect(platform::Localization::Term("CompleteMission"),
                                    platform::WhileAlive(this, &DigGameManager::Callback_GoFirstScene), kMissionMessageSec);
    }
    if (SoundManager* sound = SoundManager::Instance()) sound->Play(sfx::kFirecracker, 0.0f, false);
    Zembra::ExternalFunctions::LogEventIfPresent(platform::Format("Mission_Success_{0}", number));
  } else {
    if (ui != nullptr) {
      ui->MissionClearMessageEffect(platform::Localization::Term("FailMission"),
                                    platform::WhileAlive(this, &DigGameManager::MissionFail_GoFirstScene),
                                    kMissionMessageSec);
    }
    Zembra::ExternalFunctions::LogEventIfPresent(platform::Format("Mission_Fail_{0}", number));
  }
  if (SoundManager* sound = SoundManager::Instance()) sound->CancelLoopSounds();
  DataSave(false);
  if (ui != nullptr) ui->CloseGameUI();
}

// The objects are only deactivated, not destroyed. The character is left out, so EndMissionRun can
// still read its distance, score and HP afterwards.
void DigGameManager::HideFieldObjects() {
  for (Obstacle* block : platform::FindObjectsOfType<Obstacle>()) block->GetGameObject().SetActive(false);
  for (LineObject* wall : platform::FindObjectsOfType<LineObject>()) wall->GetGameObject().SetActive(false);
  for (HealObject* heal : platform::FindObjectsOfType<HealObject>()) heal->GetGameObject().SetActive(false);
}

// [SECTION] Pause

void DigGameManager::GamePause(bool pause) {
  // Letting go works whatever happened meanwhile, or game time would stay frozen.
  if (pause ? (!IsGame || pauseHeld_) : !pauseHeld_) return;
  pauseHeld_ = pause;
  if (pause) {
    // The window's own freeze may have come first; the run goes on at the speed it had.
    const double scale = platform::Time::TimeScale();
    resumeTimeScale_ = scale > 0.0 ? scale : 1.0;
  }
  platform::Time::SetTimeScale(pause ? 0.0 : resumeTimeScale_);
  if (pause) {
    if (UIManager* ui = UIManager::Instance()) ui->CreatePausePopup();
  }
}

void DigGameManager::FixedUpdate() { SyncPause(); }

void DigGameManager::Update() {
  SyncPause();
  // A controller's Start pauses a run, and goes on from the pause as the panel's Resume.
  if (platform::Input::PadButtonDown(platform::PadButton::Start) && IsGame) {
    if (!pauseHeld_) {
      GamePause(true);
    } else if (Popup_Pause* panel = platform::FindObjectOfType<Popup_Pause>()) {
      panel->Resume();
    }
  }
}

void DigGameManager::SyncPause() {
  // The run holds in frames without game time while a pause holds them, and also in the
  // frame that lets go, which has none yet; a frame with game time runs it. So the run
  // sees the pause begin and end where frames begin, as if the paused frames never were.
  // The controller comes before everything of the run in the frame, and the tail records
  // one position a frame, so it skips the paused frames as well.
  const bool paused = platform::Time::DeltaTime() <= 0.0 && (pauseApplied_ || pauseHeld_);
  if (paused == pauseApplied_) return;
  pauseApplied_ = paused;
  IsPause = paused;
  if (SoundManager* sound = SoundManager::Instance()) sound->PauseEffects(paused);
  for (TailManager* tail : platform::FindObjectsOfType<TailManager>()) tail->Pause(paused);
}

void DigGameManager::Pause() { GamePause(true); }

void DigGameManager::OnApplicationPause(bool paused) {
  if (paused) GamePause(true);
}

void DigGameManager::GiveUp() {
  if (!IsGame) return;
  // The way out fades on game time.
  GamePause(false);
  if (!IsMissionMode) {
    const int score = character ? character->score : data.SavedScore;
    LeaveRunning();
    ForfeitStageRun(std::max(data.BestScore, score));
    return;
  }
  // A mission given up is a mission lost, at once: no message the player chose to skip.
  LeaveRunning();
  if (IsMissionEnd) return;
  IsMissionEnd = true;
  Zembra::ExternalFunctions::LogEventIfPresent(platform::Format("Mission_Fail_{0}", SelectedMissionIndex + 1));
  DataSave(false);
  if (UIManager* ui = UIManager::Instance()) ui->CloseGameUI();
  MissionFail_GoFirstScene();
}

// [SECTION] Leaving

void DigGameManager::GoFirstScene(bool isRemoveToBackBtn) {
  // The scene is left once: a second way out taken during the fade (a tap and a message
  // ending together) would pop someone else's back handler and count the play twice.
  if (leaving_) return;
  leaving_ = true;
  RunObserver::NotifyRunLeaving(*this);
  if (isRemoveToBackBtn) {
    if (BackButtonManager* back = BackButtonManager::Instance()) back->Remove(1);
  }
  auto black = platform::WhileAlive(this, &DigGameManager::GoFirstSceneCallback);
  if (UIManager* ui = UIManager::Instance()) {
    ui->DoBlackScene(true, kFadeSec, std::move(black));
  } else {
    // Without a screen to fade there is nothing to wait for.
    black();
  }
}

void DigGameManager::Callback_GoFirstScene() { GoFirstScene(true); }

void DigGameManager::MissionFail_GoFirstScene() {
  // GoFirstScene has the same check, but it would come too late here: a loss message arriving
  // after the exit began would already have written MissionFailNumber.
  if (leaving_) return;
  Setting::MissionFailNumber = SelectedMissionIndex + 1;
  GoFirstScene(false);
}

// The order matters. The next scene's DataLoad reads the store, so the save comes first, and its
// Start compares the play counter, so the counter rises before the load.
void DigGameManager::GoFirstSceneCallback() {
  DataSave(true);
  Setting::GameContinuousPlayingCount += 1;
  platform::SceneManager::LoadScene(kGameSceneIndex);
}

void DigGameManager::DataLoad() {
  platform::KeyValueStore& store = platform::KeyValueStore::Active();
  const platform::DateTime now = platform::Clock::CorrectedNow();
  bool keptDamaged = false;
  data = GameDataStore::Read(store, now, &keptDamaged).value_or(GameData{});
  if (!data.Missions) data.Missions.emplace();
  if (!data.LastAddedMission || data.LastAddedMission->empty()) {
    // A day back, so the first load of a new record unlocks mission 1 at once.
    data.SetLastAddedMission(now.AddDays(-1));
  }
  // The damaged value is kept aside once; the repaired record takes its place at once.
  if (keptDamaged) DataSave(false);
  loaded_ = true;
  // Logged in before this scene was loaded: what the ranking holds is known already.
  SyncBestWithRanking();
  CheckNewMission();
}

void DigGameManager::TakeOnlineBestScore(int score) {
  if (score > data.BestScore) data.BestScore = score;
}

void DigGameManager::SyncBestWithRanking() {
  const BackendManager* backend = BackendManager::Instance();
  if (backend == nullptr || !backend->isLoginSuccess) return;
  const std::optional<int> online = backend->OnlineBestScore();
  if (online) TakeOnlineBestScore(*online);
  // Only once the row is known: a report must not add a second row beside one unread.
  if (backend->IsScoreRowKnown() && data.BestScore > 0 && data.BestScore > online.value_or(0)) {
    UserRank::ReportScore(data.BestScore);
  }
}

void DigGameManager::OnLoggedIn() {
  // Before the record is read, the scene's own start-up does all of it.
  if (!loaded_) return;
  SyncBestWithRanking();
  // A run's end reloads the scene, and the start screen with it.
  if (IsGame) return;
  if (UIManager* ui = UIManager::Instance(); ui != nullptr && ui->startUI) ui->startUI->ShowBestAndRank(data.BestScore);
}

void DigGameManager::TellLoggedIn() {
  if (DigGameManager* manager = Instance()) manager->OnLoggedIn();
}

void DigGameManager::DataSave(bool reportScore) {
  if (reportScore) UserRank::ReportScore(data.BestScore);
  // A failed write is the store's to report and retry; the live record is not touched by
  // it, save that the best score never drops below the stored one.
  GameDataStore::Write(platform::KeyValueStore::Active(), data, &data.BestScore);
}

// [SECTION] Economy

void DigGameManager::AddReviveItem(int count) {
  // The sum is not clamped at zero, so a caller spending items must know beforehand that enough
  // remain.
  data.ReviveItemCount += count;
  DataSave(false);
}

void DigGameManager::GrantPurchase(const std::string& productName) {
  DigGameManager* manager = Instance();
  if (manager != nullptr && productName == "Revive") manager->AddReviveItem(CV::PurchaseReviveItemCount);
}

void DigGameManager::CoinToAdvertise(int getRewardCount, std::function<void()> success) {
  SoundManager* sound = SoundManager::Instance();
  if (sound != nullptr) sound->SetBGMMute(true);
  Zembra::ExternalFunctions* services = Zembra::ExternalFunctions::Instance();
  auto reward = platform::WhileAlive(this, [getRewardCount, success = std::move(success)](DigGameManager& manager) {
    manager.data.Coin += getRewardCount;
    manager.DataSave(false);
    if (success) success();
  });
  auto watched = [reward = std::move(reward)](Zembra::RewardAdResult result) mutable {
    if (result == Zembra::RewardAdResult::Complete) reward();
    if (SoundManager* current = SoundManager::Instance()) current->SetBGMMute(false);
  };
  const bool accepted = services != nullptr && services->ShowVideo(std::move(watched));
  // A declined request never calls back, so the music would stay paused for good.
  if (!accepted && sound != nullptr) sound->SetBGMMute(false);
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
  // The sentinel doubles as the upper bound: a price of 100000 or more is never picked. With
  // unowned skins at 0, 300 and 150 the result is 150.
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
  // A free skin passes with an empty purse, because 0 is not less than 0. This is how a mission
  // reward goes through the same path as a purchase.
  if (data.Coin < price) return;
  data.Coin -= price;
  // The entry must exist before EquipSkin runs, which only changes skins already in the list.
  // Without autoEquip the purchase stays in memory until the next DataSave.
  data.skinList.push_back({index, TORVEXSkinState::NotEquip});
  if (autoEquip) EquipSkin(index);
  if (UIManager* ui = UIManager::Instance()) ui->CreateGetSkinPopup(index);
}

// Expects an owned index. Each entry is rewritten, so at most one index remains equipped; an index
// not in the list would leave none, and SelectedSkinIndex would return -1.
void DigGameManager::EquipSkin(int index) {
  BackgroundManager* background = colorManager ? colorManager->bgManager.Get() : nullptr;
  for (TORVEXSkin& skin : data.skinList) {
    const bool equip = skin.index == index;
    skin.state = equip ? TORVEXSkinState::Equip : TORVEXSkinState::NotEquip;
    if (equip && background != nullptr) background->SetSkin(SkinCV::GetBgIndex(index), true);
  }
  DataSave(false);
}

// [SECTION] Missions

bool DigGameManager::IsNewMissionDue(platform::DateTime now) const {
  const std::size_t unlocked = data.Missions ? data.Missions->size() : 0;
  if (unlocked >= static_cast<std::size_t>(MissionCV::FullCount)) return false;
  // An unreadable date counts as never unlocked, as the load treats it.
  const platform::DateTime last = data.GetLastAddedMission().value_or(now.AddDays(-1));
  // Only the date of the last unlock counts, so a mission falls due at midnight and not 24 hours
  // later. After an unlock on day 1 at 23:50, day 2 at 00:10 is just over 1.0 days from the start
  // of day 1 and is due. A clock set back gives a smaller or negative value and unlocks nothing.
  return now.TotalDaysSince(last.Date()) >= 1.0;
}

void DigGameManager::CheckNewMission() {
  const platform::DateTime now = platform::Clock::CorrectedNow();
  if (!IsNewMissionDue(now)) return;
  std::vector<TORVEXMission>& missions = data.Missions ? *data.Missions : data.Missions.emplace();
  // The number follows from the list size, so three entries give mission 4. This relies on the
  // list holding 1 to n without gaps.
  missions.push_back({static_cast<int>(missions.size()) + 1, false});
  data.SetLastAddedMission(now);
  DataSave(false);
}

bool DigGameManager::IsGetNewMission() const {
  // DataLoad has just run the unlock, so this usually turns true only when midnight passes while
  // the scene stays open.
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
    // Takes the highest number instead of the size, so the order of the entries does not matter.
    for (const TORVEXMission& mission : *data.Missions) highest = std::max(highest, mission.Number);
  }
  return highest + 1;
}

// Locked missions have no entry and are not counted.
int DigGameManager::NotClearMissionCount() const {
  if (!data.Missions) return 0;
  return static_cast<int>(std::count_if(data.Missions->begin(), data.Missions->end(),
                                        [](const TORVEXMission& m) { return !m.IsClear; }));
}

}  // namespace deepdrill
