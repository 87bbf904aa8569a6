// The controller's run flow over a small scene: start-up, the run start handed to the
// drill, the booked clear, death with the result screen's answers, mission endings and the
// way back to a fresh game scene.
//
// Index
//   [SECTION] Fixture
//   [SECTION] Start-up
//   [SECTION] Run start and pause
//   [SECTION] Stage clear
//   [SECTION] Death in the ladder
//   [SECTION] Mission end

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "catalogue/MissionCV.h"
#include "catalogue/SkinCV.h"
#include "game/DigGameManager.h"
#include "game/GameDataStore.h"
#include "game/GameFiles.h"
#include "game/Setting.h"
#include "platform/Image.h"
#include "platform/Localization.h"
#include "platform/SceneManager.h"
#include "platform/Text.h"
#include "platform/TextMesh.h"
#include "platform/services/AnalyticsService.h"
#include "playfield/LineObject.h"
#include "playfield/PlayfieldFixture.h"
#include "platform/Time.h"
#include "services/StoredKeys.h"
#include "ui/BackButtonManager.h"
#include "ui/Popup_GetSkin.h"
#include "ui/Popup_Message.h"
#include "ui/ResultUI.h"
#include "ui/UIManager.h"

namespace deepdrill {
namespace {

// [SECTION] Fixture

// Marks a popup made from a template of the test, so each kind can be counted.
class PopupMark : public platform::Component {
 public:
  // Set by the popup templates in SetUp to "message", "star" or "skin", and compared by Popups().
  std::string kind;
};

// Puts the UI, the texts and a drill around the controller from the base fixture. A test usually
// stores a record, runs the start-up frame that loads it, starts a run with StartRun, and then
// ends or clears the run by calling the controller directly. Results are read back from the store,
// the logged events, the popups and the number of scene reloads.
class DigGameManagerFlowTest : public test::PlayfieldFixture {
 protected:
  void SetUp() override {
    PlayfieldFixture::SetUp();
    // A failed ASSERT leaves SetUp at once. The terms and the language have to be in place before
    // the controller writes texts, since the tests compare them in English.
    ASSERT_TRUE(LoadGameTerms());
    ASSERT_TRUE(platform::Localization::SetCurrentLanguage("English"));
    CreateServices();
    // Scene 1 is replaced by a builder that only counts and makes one object, so leaving the scene
    // can be observed without building a whole new game.
    platform::SceneManager::Register(1, [this] {
      ++reloads_;
      Make("ReloadedScene");
    });

    platform::Engine::BuildScope scope(GetEngine());
    ui_ = Make("UIManager")->AddComponent<UIManager>();
    ui_->black = Make("Black")->AddComponent<platform::Image>();
    ui_->gameUI = Make("GameUI")->AddComponent<GameUI>();
    ui_->retryUI = Make("ResultUI")->AddComponent<ResultUI>();
    ui_->retryUI->Text_BestScore = Make("BestScore")->AddComponent<platform::Text>();
    ui_->Text_GameClear = Make("GameClear")->AddComponent<platform::Text>();
    ui_->Tf_PopupParent = Make("Popups");
    ui_->messagePopupPrefab = [](platform::GameObject& root) {
      root.AddComponent<PopupMark>()->kind = "message";
      // The clock test reads the title the controller put on the popup, so the template needs a
      // real Popup_Message with its Text_Title wired.
      auto* popup = root.AddComponent<Popup_Message>();
      popup->Text_Title = root.AddComponent<platform::Text>();
    };
    ui_->starRatePopupPrefab = [](platform::GameObject& root) { root.AddComponent<PopupMark>()->kind = "star"; };
    ui_->getSkinPopupPrefab = [](platform::GameObject& root) { root.AddComponent<PopupMark>()->kind = "skin"; };
    manager_->Text_StartHP = Make("StartHP")->AddComponent<platform::TextMesh>();
    manager_->Go_InfinityHPIcon = Make("InfinityIcon");
    drill_ = MakeDrill();
  }

  // This overload hides the base fixture's Store(), which is why the key-value store is reached
  // through RecordFixture:: in this class.
  void Store(const GameData& data) { GameDataStore::Write(RecordFixture::Store(), data); }
  // Reads the saved record afresh, so a test sees what was written and not what the controller
  // holds in memory. value() throws if Read gives no record.
  GameData Stored() { return GameDataStore::Read(RecordFixture::Store(), platform::Clock::CorrectedNow()).value(); }
  std::string StoredJson() { return RecordFixture::Store().GetString(StoredKeys::kData); }

  // A record as a first start of the day leaves it (mission 1 unlocked today).
  GameData Record() {
    GameData data;
    data.Missions = std::vector<TORVEXMission>{{1, false}};
    // Dated today, the record is not due a new mission, so start-up adds none and the tests can
    // compare missions and stored text exactly.
    data.SetLastAddedMission(platform::Clock::CorrectedNow());
    return data;
  }
  // Stores data and lets the scene start on it.
  void StartScene(const GameData& data) {
    Store(data);
    // The controller's start-up in this frame reads the store, so the record has to be written
    // before it.
    RunFrames(1);
  }

  int Popups(const std::string& kind) {
    int count = 0;
    for (PopupMark* mark : platform::FindObjectsOfType<PopupMark>()) count += mark->kind == kind ? 1 : 0;
    return count;
  }
  static int Logged(const std::string& name) {
    const std::vector<std::string> names = EventNames();
    return static_cast<int>(std::count(names.begin(), names.end(), name));
  }
  static std::vector<std::string> StackMethods(const BackButtonManager& back) {
    std::vector<std::string> methods;
    for (const auto& [key, item] : back.DIC_BACKBTN) methods.push_back(item.method);
    return methods;
  }

  // Starts a run and lets the drill's dig-in end, as its animation event does.
  void StartRun(const MissionInformation* mission = nullptr) {
    if (mission != nullptr) {
      // Without a mission the run is an ordinary ladder run; with one, the mission's table entry
      // decides mode and HP.
      manager_->GameStart(*mission);
    } else {
      manager_->GameStart();
    }
    // GameStart alone leaves IsGame false: the run waits for this call from the drill, and the
    // frames after it let the run begin.
    drill_->GameStartNextAction();
    RunFrames(2);
  }

  UIManager* ui_ = nullptr;
  Character* drill_ = nullptr;
  // How often scene 1 was built; 0 means that the game scene has not been left.
  int reloads_ = 0;
};

// [SECTION] Start-up

TEST_F(DigGameManagerFlowTest, StartHPOnTheMapShowsTheNumberTheBaseHPOrTheUnlimitedIcon) {
  // Start-up writes the carried HP into the same text, so its frame runs before the values are set
  // by hand.
  RunFrames(1);
  struct Case {
    int val;
    const char* text;
    bool icon;
  };
  // A positive value is shown as it is, 0 stands for the base HP of 20, and -1 empties the text
  // and shows the icon instead.
  for (const Case& c : {Case{7, "7", false}, Case{0, "20", false}, Case{-1, "", true}, Case{120, "120", false}}) {
    manager_->SetHP_ToMapUI(c.val);
    EXPECT_EQ(manager_->Text_StartHP->text, c.text) << c.val;
    EXPECT_EQ(manager_->Go_InfinityHPIcon->ActiveSelf(), c.icon) << c.val;
  }
}

TEST_F(DigGameManagerFlowTest, StartUpLoadsTheRecordFadesInAndShowsTheCarriedHP) {
  GameData data = Record();
  data.Stage = 3;
  data.SavedHP = 12;
  StartScene(data);
  EXPECT_EQ(manager_->data.Stage, 3);
  EXPECT_EQ(manager_->Text_StartHP->text, "12");
  EXPECT_TRUE(ui_->black->GetGameObject().ActiveSelf()) << "the picture starts black";
  // The black image is switched off once the fade has run its full length; the extra 0.05 seconds
  // keeps the check clear of the last fade frame.
  RunSeconds(DigGameManager::kFadeSec + 0.05);
  EXPECT_FALSE(ui_->black->GetGameObject().ActiveSelf());
  EXPECT_EQ(Popups("message"), 0);
}

TEST_F(DigGameManagerFlowTest, AClockFarFromTheServerIsWarnedOncePerApplicationRun) {
  struct Case {
    double gapSec;
    int popups;
  };
  // The tolerance is 600 seconds in both directions and includes the limit itself: a gap of 600
  // stays quiet, 601 warns.
  for (const Case& c : {Case{600.0, 0}, Case{-600.0, 0}, Case{601.0, 1}, Case{-601.0, 1}}) {
    // The flag is static and outlives a controller, so each case clears it to count as a new
    // application run.
    DigGameManager::IsShowDeviceTimeErrorMsg = false;
    platform::Clock::SetServerGapSeconds(c.gapSec);
    // Popups of the case before are destroyed and a frame is run before Start, so that the count
    // belongs to this case alone.
    for (PopupMark* mark : platform::FindObjectsOfType<PopupMark>()) platform::Destroy(&mark->GetGameObject());
    RunFrames(1);
    manager_->Start();
    EXPECT_EQ(Popups("message"), c.popups) << c.gapSec;
    if (c.popups > 0) {
      auto* popup = platform::FindObjectOfType<Popup_Message>();
      ASSERT_NE(popup, nullptr);
      EXPECT_EQ(popup->Text_Title->text, "Check Your Clock");
    }
    // A second start in the same application run (the next scene) stays quiet.
    manager_->Start();
    EXPECT_EQ(Popups("message"), c.popups) << c.gapSec;
  }
}

TEST_F(DigGameManagerFlowTest, TheThirdPlayOfTheRunAsksForARating) {
  for (int plays : {2, 3, 4}) {
    Setting::GameContinuousPlayingCount = plays;
    // The stored mark of the last request is removed in each pass, so it cannot be what holds a
    // popup back. The total is 0 after 2 plays, 1 after 3 and still 1 after 4, so the fourth play
    // adds none.
    RecordFixture::Store().DeleteKey(StoredKeys::kLastShowStarrate);
    manager_->Start();
    EXPECT_EQ(Popups("star"), plays >= 3 ? 1 : 0) << plays;  // the popups stay, so they add up
  }
}

TEST_F(DigGameManagerFlowTest, StartUpGrantsTheMissionRewardSkinOnceItIsEarned) {
  int reward = -1;
  // Takes the first skin given for cleared missions instead of a fixed index, so the test follows
  // the catalogue.
  for (int index = 0; index < SkinCV::SkinFullCount && reward < 0; ++index) {
    if (SkinCV::IsMissionClearCondition(index)) reward = index;
  }
  ASSERT_GE(reward, 0);
  GameData data = Record();
  data.Missions->clear();
  // Clears every mission from 1 up to the skin's target level, the shortest list that reaches it.
  // The record is dated today, so no open mission is added behind them.
  for (int number = 1; number <= SkinCV::GetMissionClearTargetLevel(reward); ++number) {
    data.Missions->push_back({number, true});
  }
  StartScene(data);
  EXPECT_TRUE(manager_->IsExistSkin(reward));
  EXPECT_EQ(Popups("skin"), 1);
}

// [SECTION] Run start and pause

TEST_F(DigGameManagerFlowTest, ALadderRunGoesOnlyOnceTheDrillIsReadyWithTheCarriedValues) {
  BackButtonManager* back = Make("BackButtonManager")->AddComponent<BackButtonManager>();
  GameData data = Record();
  data.SavedHP = 12;
  data.SavedScore = 340;
  StartScene(data);
  // Stands for a mission lost in an earlier scene; starting a run has to reset it to -1.
  Setting::MissionFailNumber = 5;

  manager_->GameStart();
  // Three frames pass without the drill's call, which shows that time alone does not start the
  // run.
  RunFrames(3);
  EXPECT_FALSE(manager_->IsGame) << "nothing moves during the dig-in";
  EXPECT_TRUE(back->IsBlockButton);
  EXPECT_EQ(Setting::MissionFailNumber, -1);
  EXPECT_EQ(Logged("GameStart"), 1);
  EXPECT_FALSE(manager_->IsMissionMode);
  EXPECT_EQ(manager_->SelectedMissionIndex, -1);

  // The drill reports that its dig-in is over; from here the run goes, with the HP and score that
  // the record carried from the stage before.
  drill_->GameStartNextAction();
  RunFrames(2);
  EXPECT_TRUE(manager_->IsGame);
  EXPECT_EQ(drill_->HP, 12);
  EXPECT_EQ(drill_->score, 340);
  EXPECT_TRUE(ui_->gameUI->GetGameObject().ActiveSelf());
}

TEST_F(DigGameManagerFlowTest, AMissionRunTakesItsModeHPAndIndexFromTheTable) {
  for (int number : {1, 3, 5, 6, 8}) {
    SCOPED_TRACE(number);
    // The run before is stopped by hand and not through GameEnd, so no mission is judged, saved or
    // logged between the passes.
    manager_->IsGame = false;
    // A leftover score that the mission start has to bring back to 0.
    drill_->score = 99;
    const MissionInformation info = MissionCV::GetMission(number);
    StartRun(&info);
    EXPECT_TRUE(manager_->IsGame);
    EXPECT_TRUE(manager_->IsMissionMode);
    EXPECT_EQ(manager_->gameMode, info.mode);
    // Mission numbers start at 1 and the index at 0, so mission 3 is index 2.
    EXPECT_EQ(manager_->SelectedMissionIndex, number - 1);
    // A mission without a positive HP of its own starts with the base HP of 20.
    EXPECT_EQ(drill_->HP, info.hp > 0 ? info.hp : 20);
    EXPECT_EQ(drill_->score, 0);
  }
  // The GameStart event belongs to ladder runs; the five mission starts above log none.
  EXPECT_EQ(Logged("GameStart"), 0);
}

TEST_F(DigGameManagerFlowTest, PauseHoldsOnlyWhileARunGoesAndFromTheEndOfTheFrame) {
  RunFrames(1);
  manager_->GamePause(true);
  RunFrames(1);
  EXPECT_FALSE(manager_->IsPause) << "no run";
  EXPECT_EQ(platform::Time::TimeScale(), 1.0);
  StartRun();
  // The time scale changes at once, but IsPause follows only with the next frame. The release
  // below lags in the same way, so both values are checked before and after a frame.
  manager_->GamePause(true);
  EXPECT_FALSE(manager_->IsPause) << "the frame that asked runs whole";
  EXPECT_EQ(platform::Time::TimeScale(), 0.0) << "the next frame has no game time";
  RunFrames(1);
  EXPECT_TRUE(manager_->IsPause);
  // Taken after the pause has taken hold. Frames with a time scale of 0 add nothing to game time,
  // so the two values can be compared for exact equality.
  const double frozenSec = platform::Time::TimeSec();
  RunFrames(10);
  EXPECT_EQ(platform::Time::TimeSec(), frozenSec);
  manager_->GamePause(false);
  EXPECT_EQ(platform::Time::TimeScale(), 1.0);
  EXPECT_TRUE(manager_->IsPause) << "until a frame has game time again";
  RunFrames(1);
  EXPECT_FALSE(manager_->IsPause);
  EXPECT_GT(platform::Time::TimeSec(), frozenSec);
}

// [SECTION] Stage clear

TEST_F(DigGameManagerFlowTest, AClearBooksTheStageSavesAndLogsTheRoundStages) {
  struct Case {
    const char* name;
    int stageBefore;
    int best;
    int score;
    int expectedBest;
    const char* stageEvent;  // nullptr: none
  };
  // Each clear raises the stage by one, so 9 becomes 10 and logs StageClear10. Neither 15 nor 510
  // has an event, though 510 is a multiple of ten. The first three cases put the score at, below
  // and above the best; only a higher score replaces it.
  const Case cases[] = {
      {"equal to best", 2, 300, 300, 300, nullptr},
      {"below best", 2, 300, 299, 300, nullptr},
      {"above best", 2, 300, 301, 301, nullptr},
      {"to 10", 9, 0, 5, 5, "StageClear10"},
      {"to 15", 14, 0, 5, 5, nullptr},
      {"to 500", 499, 0, 5, 5, "StageClear500"},
      {"to 510", 509, 0, 5, 5, nullptr},
  };
  RunFrames(1);
  for (const Case& c : cases) {
    // Events of earlier cases are dropped, because the list of names is compared as a whole below.
    platform::AnalyticsService::ClearRecentEvents();
    // Each case is a player of its own: a best kept from the case before would stand.
    RecordFixture::Store().DeleteKey(StoredKeys::kData);
    // Without this reset the second case would continue a streak, and its extra event would join
    // the expected list.
    Setting::ContinousClearCount = 0;
    manager_->data.Stage = c.stageBefore;
    manager_->data.BestScore = c.best;
    manager_->data.Coin = 4;
    manager_->data.WinCount = 1;
    // The case begins in a running game without going through a start, so no start event is logged
    // and the drill plays no part.
    manager_->IsGame = true;
    int finished = 0;
    manager_->GameClear(17, c.score, [&] { ++finished; });
    EXPECT_FALSE(manager_->IsGame) << c.name;
    EXPECT_EQ(finished, 1) << c.name;
    // Read from the store, which shows that the clear saves by itself: 4 coins become 5, 1 win
    // becomes 2, and the HP and score passed in are kept for the next stage.
    const GameData stored = Stored();
    EXPECT_EQ(stored.Stage, c.stageBefore + 1) << c.name;
    EXPECT_EQ(stored.Coin, 5) << c.name;
    EXPECT_EQ(stored.WinCount, 2) << c.name;
    EXPECT_EQ(stored.SavedHP, 17) << c.name;
    EXPECT_EQ(stored.SavedScore, c.score) << c.name;
    EXPECT_EQ(stored.BestScore, c.expectedBest) << c.name;
    std::vector<std::string> expected{"GameSuccess"};
    if (c.stageEvent != nullptr) expected.push_back(c.stageEvent);
    EXPECT_EQ(EventNames(), expected) << c.name;
  }
}

TEST_F(DigGameManagerFlowTest, ClearsInARowAreCountedAcrossScenesAndLoggedFromTheSecond) {
  RunFrames(1);
  // The finish callback may be null. The first clear only sets the streak to 1; an event is logged
  // from the second on, with the count in its name.
  manager_->GameClear(10, 10, nullptr);
  EXPECT_EQ(manager_->ContinousClearCount, 1);
  EXPECT_EQ(Logged("ContinousSuccess1"), 0);

  // The next stage is a fresh scene with a fresh controller.
  platform::Destroy(&manager_->GetGameObject());
  RunFrames(1);
  DigGameManager* next = CreateManager();
  RunFrames(1);
  EXPECT_EQ(next->ContinousClearCount, 1);
  next->GameClear(10, 10, nullptr);
  EXPECT_EQ(next->ContinousClearCount, 2);
  EXPECT_EQ(Logged("ContinousSuccess2"), 1);
}

TEST_F(DigGameManagerFlowTest, AClearPushesTheWayBackAndNamesTheLevelJustCleared) {
  BackButtonManager* back = Make("BackButtonManager")->AddComponent<BackButtonManager>();
  GameData data = Record();
  data.Stage = 9;
  StartScene(data);
  manager_->GameClear(10, 10, nullptr);
  // GameClear itself adds the way back, before the clear action has run.
  EXPECT_EQ(StackMethods(*back), std::vector<std::string>{"Callback_GoFirstScene"});
  // The text uses the stage number after booking: the record started at 9, GameClear raised it to
  // 10, and the message says level 10.
  manager_->ClearActionCallback();
  EXPECT_EQ(ui_->Text_GameClear->text, "Level 10 Clear!");
}

TEST_F(DigGameManagerFlowTest, AClearInAMissionBooksNothingButFinishes) {
  GameData data = Record();
  StartScene(data);
  // Taken before the mission starts, so a save at its start would show up as well as one at the
  // clear.
  const std::string before = StoredJson();
  const MissionInformation info = MissionCV::GetMission(6);
  StartRun(&info);
  int finished = 0;
  // Neither the HP of 3 nor the score of 40 may reach the record. The callback still has to run,
  // because the caller waits for it to go on.
  manager_->GameClear(3, 40, [&] { ++finished; });
  EXPECT_EQ(finished, 1);
  EXPECT_EQ(manager_->data.Stage, 0);
  EXPECT_EQ(StoredJson(), before);
  EXPECT_EQ(Logged("GameSuccess"), 0);
}

// [SECTION] Death in the ladder

TEST_F(DigGameManagerFlowTest, DeathOffersTheResultScreenWithTheBetterOfBestAndScore) {
  struct Case {
    int best;
    int score;
    const char* shownBest;
  };
  RunFrames(1);
  // The larger of the stored best and the run's score is shown, with a comma between thousands;
  // when both are 700 the text is simply "700".
  for (const Case& c : {Case{1500, 700, "1,500"}, Case{700, 1500, "1,500"}, Case{700, 700, "700"}}) {
    manager_->data.BestScore = c.best;
    // The pass before left the HUD hidden and the run ended, so both are switched on again to make
    // the change visible.
    ui_->gameUI->GetGameObject().SetActive(true);
    manager_->IsGame = true;
    manager_->GameEnd(GameEndType::Die, c.score, nullptr);
    EXPECT_FALSE(manager_->IsGame);
    EXPECT_FALSE(ui_->gameUI->GetGameObject().ActiveSelf()) << "the HUD steps aside";
    EXPECT_TRUE(ui_->retryUI->GetGameObject().ActiveSelf());
    EXPECT_EQ(ui_->retryUI->Text_BestScore->text, c.shownBest);
    EXPECT_TRUE(ui_->retryUI->RetryCallback);
  }
}

// The way back into a run, named as a failure message shows it.
struct ReviveCase {
  const char* name;
  RetryType type;
};

// GoogleTest finds PrintTo by argument-dependent lookup, so it has to stand in the namespace of
// the type it prints.
void PrintTo(const ReviveCase& c, std::ostream* os) { *os << c.name; }

// Uses the whole flow fixture again, so each way of reviving gets a fresh scene and record.
class DigGameManagerReviveTest : public DigGameManagerFlowTest,
                                 public ::testing::WithParamInterface<ReviveCase> {};

TEST_P(DigGameManagerReviveTest, AReviveResumesTheRunAndSavesNothing) {
  GameData data = Record();
  data.SavedHP = 8;
  data.WinCount = 2;
  data.BestScore = 10;
  StartScene(data);
  StartRun();
  // Taken once the run is going, so the comparison covers only what the death and the revive might
  // write.
  const std::string before = StoredJson();
  int revived = 0;
  manager_->GameEnd(GameEndType::Die, 500, [&] { ++revived; });
  // Answers in place of the result screen's buttons: the controller sets RetryCallback when the
  // drill dies and decides by the retry type what follows.
  ui_->retryUI->RetryCallback(GetParam().type);
  EXPECT_TRUE(manager_->IsGame);
  EXPECT_TRUE(ui_->gameUI->GetGameObject().ActiveSelf());
  EXPECT_EQ(revived, 1);
  // The score of 500 beats the best of 10 and still is not booked: the run goes on, and a death
  // alone does not update the best.
  EXPECT_EQ(manager_->data.BestScore, 10) << "the record is left as it was";
  EXPECT_EQ(manager_->data.SavedHP, 8);
  // Leaves time for a save or a reload that starts late, so that it would be caught by the two
  // checks below.
  RunSeconds(1.0);
  EXPECT_EQ(StoredJson(), before);
  EXPECT_EQ(reloads_, 0);
}

// The names become part of the test names, so they must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(ByItemOrVideo, DigGameManagerReviveTest,
                         ::testing::Values(ReviveCase{"Item", RetryType::UseItem}, ReviveCase{"Video", RetryType::ShowVideo}),
                         [](const auto& instance) { return std::string(instance.param.name); });

TEST_F(DigGameManagerFlowTest, GivingUpResetsTheCarriedValuesAndReloadsAfterTheFade) {
  BackButtonManager* back = Make("BackButtonManager")->AddComponent<BackButtonManager>();
  GameData data = Record();
  data.Stage = 7;
  data.Coin = 9;
  data.ReviveItemCount = 2;
  data.SavedHP = 15;
  data.SavedScore = 200;
  data.WinCount = 3;
  data.BestScore = 100;
  StartScene(data);
  // A streak from earlier scenes, set so that its reset to 0 can be seen.
  Setting::ContinousClearCount = 3;
  StartRun();
  int revived = 0;
  manager_->GameEnd(GameEndType::Die, 250, [&] { ++revived; });
  // What the result screen pushes once its video offer stops holding off the way out.
  back->Add(manager_, "Callback_GoFirstScene");
  // This answer ends the run for good: the failure is logged, the streak is broken and the way out
  // begins, while the revive callback stays unused.
  ui_->retryUI->RetryCallback(RetryType::NoRetry);
  EXPECT_EQ(revived, 0);
  EXPECT_EQ(Logged("GameFail"), 1);
  EXPECT_EQ(Setting::ContinousClearCount, 0);
  EXPECT_TRUE(back->DIC_BACKBTN.empty()) << "the newest handler is dropped";
  EXPECT_FALSE(ui_->gameUI->GetGameObject().ActiveSelf());
  EXPECT_EQ(reloads_, 0) << "the fade comes first";

  RunSeconds(DigGameManager::kFadeSec + 0.1);
  EXPECT_EQ(reloads_, 1);
  EXPECT_EQ(Setting::GameContinuousPlayingCount, 1);
  // What the run carried (HP, score, wins) goes back to 0 and the best rises from 100 to 250.
  // Stage, coins and revive items are progress, and survive the failure.
  const GameData stored = Stored();
  EXPECT_EQ(stored.SavedHP, 0);
  EXPECT_EQ(stored.SavedScore, 0);
  EXPECT_EQ(stored.WinCount, 0);
  EXPECT_EQ(stored.BestScore, 250);
  EXPECT_EQ(stored.Stage, 7);
  EXPECT_EQ(stored.Coin, 9);
  EXPECT_EQ(stored.ReviveItemCount, 2);
}

TEST_F(DigGameManagerFlowTest, TheSceneIsLeftOnceWhateverAsksTwice) {
  BackButtonManager* back = Make("BackButtonManager")->AddComponent<BackButtonManager>();
  StartScene(Record());
  // Two handlers are on the stack, so a second exit would be seen to drop another one: exactly 1
  // must remain.
  back->Add(manager_, "Callback_GoFirstScene");
  back->Add(manager_, "Callback_GoFirstScene");
  // The first call starts the exit. The two after it come while the fade is running and must
  // change nothing, not the handlers, not the play count and not the remembered mission.
  manager_->Callback_GoFirstScene();
  manager_->GoFirstScene(true);
  manager_->MissionFail_GoFirstScene();
  EXPECT_EQ(back->DIC_BACKBTN.size(), 1u) << "one handler dropped";
  // Three fade lengths are enough for a second fade and reload to finish if one had been started.
  RunSeconds(DigGameManager::kFadeSec * 3);
  EXPECT_EQ(reloads_, 1);
  EXPECT_EQ(Setting::GameContinuousPlayingCount, 1);
  EXPECT_EQ(Setting::MissionFailNumber, -1) << "the late mission report came after the way out";
}

// [SECTION] Mission end

struct MissionEndCase {
  const char* name;
  int number;
  GameEndType end;
  // The drill's state at the moment the mission ends, from which the mission's rule decides
  // together with the kind of ending.
  int distance, score, hp;
  bool won;
};
void PrintTo(const MissionEndCase& c, std::ostream* os) { *os << c.name; }

// Every case is a run of its own in a fresh scene, so events, reloads and saved missions start
// from nothing.
class DigGameManagerMissionEndTest : public DigGameManagerFlowTest,
                                     public ::testing::WithParamInterface<MissionEndCase> {};

TEST_P(DigGameManagerMissionEndTest, AMissionEndIsJudgedByItsRule) {
  const MissionEndCase& c = GetParam();
  GameData data = Record();
  data.Missions->clear();
  // The cases reach up to mission 8, so all eight entries exist, open, and the result can be
  // looked up at number - 1.
  for (int number = 1; number <= 8; ++number) data.Missions->push_back({number, false});
  StartScene(data);
  const MissionInformation info = MissionCV::GetMission(c.number);
  StartRun(&info);
  ASSERT_TRUE(manager_->IsGame);
  // The values are written straight into the drill and the end follows without a frame between, so
  // the running game cannot change them before they are judged.
  drill_->moveDistance = c.distance;
  drill_->score = c.score;
  drill_->HP = c.hp;

  manager_->GameEnd(c.end, c.score, nullptr);
  EXPECT_FALSE(manager_->IsGame);
  EXPECT_EQ(Stored().Missions->at(c.number - 1).IsClear, c.won);
  const std::string number = std::to_string(c.number);
  // Starting a mission logs nothing, so the complete event list is the one result, with the
  // mission's number at its end.
  EXPECT_EQ(EventNames(), std::vector<std::string>{(c.won ? "Mission_Success_" : "Mission_Fail_") + number});
  EXPECT_EQ(ui_->Text_GameClear->text, c.won ? "Mission Complete!" : "Mission Failed");
  EXPECT_FALSE(ui_->gameUI->GetGameObject().ActiveSelf());

  // Stops a tenth of a second before the message is over; the next wait covers that rest, the fade
  // and a small margin.
  RunSeconds(DigGameManager::kMissionMessageSec - 0.1);
  EXPECT_EQ(reloads_, 0) << "the message stands for two seconds";
  RunSeconds(0.1 + DigGameManager::kFadeSec + 0.1);
  EXPECT_EQ(reloads_, 1);
  EXPECT_EQ(Setting::MissionFailNumber, c.won ? -1 : c.number) << "a lost mission is remembered";
}

// Pairs of cases show that the same ending is judged differently by mission. Death wins mission 4
// but loses missions 1 and 3; running out of time loses mission 4 but wins mission 3 with the
// drill alive. Mission 8 asks for a distance of 50 when time runs out: 49 fails, 50 is enough.
INSTANTIATE_TEST_SUITE_P(
    Rules, DigGameManagerMissionEndTest,
    ::testing::Values(MissionEndCase{"GoalReachedInPlay", 1, GameEndType::MissionClear, 0, 70, 5, true},
                      MissionEndCase{"DeathInAScoreMission", 1, GameEndType::Die, 0, 10, 0, false},
                      MissionEndCase{"DeathWhereDyingWins", 4, GameEndType::Die, 0, 0, 0, true},
                      MissionEndCase{"TimeOutWhereDyingWins", 4, GameEndType::TimerEnd, 0, 0, 3, false},
                      MissionEndCase{"TimeOutAliveInSurvival", 3, GameEndType::TimerEnd, 40, 10, 1, true},
                      MissionEndCase{"DeathInSurvival", 3, GameEndType::Die, 40, 10, 0, false},
                      MissionEndCase{"TimeOutShortOfTheDistance", 8, GameEndType::TimerEnd, 49, 0, 4, false},
                      MissionEndCase{"TimeOutAtTheDistance", 8, GameEndType::TimerEnd, 50, 0, 4, true}),
    [](const auto& instance) { return std::string(instance.param.name); });

TEST_F(DigGameManagerFlowTest, OnlyTheFirstEndOfAMissionCounts) {
  StartScene(Record());
  const MissionInformation info = MissionCV::GetMission(1);
  StartRun(&info);
  manager_->GameEnd(GameEndType::MissionClear, 80, nullptr);
  const std::string saved = StoredJson();
  // Changed in memory only, so if a later end saved again, the stored text would differ from the
  // copy taken above.
  manager_->data.Coin = 999;
  // A time-out and a death arriving after the win must not add a failure event, save again or
  // start a second exit.
  manager_->GameEnd(GameEndType::TimerEnd, 0, nullptr);
  manager_->GameEnd(GameEndType::Die, 0, nullptr);
  EXPECT_EQ(EventNames(), std::vector<std::string>{"Mission_Success_1"});
  EXPECT_EQ(StoredJson(), saved) << "one save";
  RunSeconds(DigGameManager::kMissionMessageSec + DigGameManager::kFadeSec + 0.2);
  EXPECT_EQ(reloads_, 1);
}

TEST_F(DigGameManagerFlowTest, AMissionEndClearsTheFieldUnderTheMessage) {
  StartScene(Record());
  const MissionInformation info = MissionCV::GetMission(1);
  StartRun(&info);
  Obstacle* block = PlaceBlock({0.0f, -3.0f, 0.0f}, 5);
  HealObject* heal = PlaceHeal({1.0f, -4.0f, 0.0f}, 2);
  platform::GameObject* wall = PlaceWall({0.5f, -3.0f, 0.0f});
  wall->AddComponent<LineObject>();
  // Carries no playfield component, which shows that the field is cleared by kind of object and
  // not by hiding everything in the scene.
  platform::GameObject* unrelated = Make("Scenery");
  RunFrames(1);
  manager_->GameEnd(GameEndType::Die, 0, nullptr);
  EXPECT_FALSE(block->GetGameObject().ActiveSelf());
  EXPECT_FALSE(heal->GetGameObject().ActiveSelf());
  EXPECT_FALSE(wall->ActiveSelf());
  EXPECT_TRUE(unrelated->ActiveSelf());
}

TEST_F(DigGameManagerFlowTest, AWonMissionMissingFromTheListStillSavesAndLeaves) {
  StartScene(Record());
  // The record lists mission 1 only, so the win has no entry to mark. The list must stay as it is,
  // with no entry 9 added, while the event, the save and the way out go on as usual.
  const MissionInformation info = MissionCV::GetMission(9);
  StartRun(&info);
  manager_->GameEnd(GameEndType::MissionClear, 200, nullptr);
  EXPECT_EQ(Stored().Missions, (std::vector<TORVEXMission>{{1, false}}));
  EXPECT_EQ(Logged("Mission_Success_9"), 1);
  RunSeconds(DigGameManager::kMissionMessageSec + DigGameManager::kFadeSec + 0.2);
  EXPECT_EQ(reloads_, 1);
}

}  // namespace
}  // namespace deepdrill
