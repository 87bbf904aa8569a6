// The mission screen played through the real scenes as a finger would: the missions button
// slides the list in over the start screen, a tile asks for confirmation, Ok swaps the list
// for the start panel, and its press runs the mission in its own mode to its end message.
// A lost mission brings the player straight back to its confirmation; a won seventh one
// pays the reward skin at the next start; the day turning over unlocks the next tile.
//
// Index
//   [SECTION] Fixture                the screen's parts, the finger's ways through it
//   [SECTION] Entering and leaving   the slides, the back key, a locked tile
//   [SECTION] One mission of each kind, won and lost
//   [SECTION] Every mission from the screen
//   [SECTION] After a lost mission   back on its confirmation: Cancel, back key, Ok
//   [SECTION] Unlocks and rewards    the day turning over, the reward skin

#include <algorithm>
#include <cmath>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "catalogue/MissionCV.h"
#include "catalogue/SkinCV.h"
#include "flow/FlowFixture.h"
#include "game/CV.h"
#include "game/DigGameTimer.h"
#include "level/PatternSpawner.h"
#include "platform/Button.h"
#include "platform/Camera.h"
#include "platform/Format.h"
#include "platform/ScrollRect.h"
#include "platform/Text.h"
#include "platform/TextMesh.h"
#include "platform/Time.h"
#include "playfield/Obstacle.h"
#include "services/Utilities.h"
#include "ui/GameUI.h"
#include "ui/MissionGameUI.h"
#include "ui/MissionUI.h"
#include "ui/MissionUIItem.h"
#include "ui/Popup_GetSkin.h"
#include "ui/Popup_Message.h"

namespace deepdrill {
namespace {

using platform::GameObject;

// [SECTION] Fixture

class MissionScreenFlowTest : public test::FlowFixture {
 protected:
  // The plays run at a few times the game speed to keep the suite short; limits and goals
  // are in game time, so the outcome is the same. The screens are used in normal time.
  static constexpr double kHurryTimeScale = 4.0;
  static constexpr const char* kMissionsButton = "GoMissionModeUI";

  // Missions 1 to unlocked are open, the last of them unlocked today; the first `won` won.
  static GameData RecordWith(int unlocked, int won = 0) {
    GameData data;
    std::vector<TORVEXMission> missions;
    for (int number = 1; number <= unlocked; ++number) missions.push_back({number, number <= won});
    data.Missions = missions;
    data.SetLastAddedMission(platform::Clock::CorrectedNow());
    return data;
  }

  static MissionUI* Screen() {
    UIManager* ui = UIManager::Instance();
    return ui != nullptr ? ui->missionUI.Get() : nullptr;
  }
  static bool ScreenShown() { return Screen() != nullptr && Shown(&Screen()->GetGameObject()); }
  static bool StartScreenShown() {
    UIManager* ui = UIManager::Instance();
    return ui != nullptr && ui->startUI && Shown(&ui->startUI->GetGameObject());
  }
  static MissionUIItem* Tile(int number) {
    for (MissionUIItem* tile : platform::FindObjectsOfType<MissionUIItem>(/*includeInactive=*/true)) {
      if (tile->MyIndex == number - 1 && tile->GetGameObject().GetComponentInParent<MissionUI>() == Screen()) return tile;
    }
    return nullptr;
  }
  static std::vector<std::string> PopupTitles() {
    std::vector<std::string> titles;
    for (Popup_Message* popup : platform::FindObjectsOfType<Popup_Message>()) {
      titles.push_back(popup->Text_Title ? popup->Text_Title->text : std::string());
    }
    return titles;
  }
  static bool BackKeyBlocked() { return BackButtonManager::Instance()->IsBlockButton; }
  static std::string TopBackHandler() {
    const auto& stack = BackButtonManager::Instance()->DIC_BACKBTN;
    return stack.empty() ? std::string() : stack.rbegin()->second.method;
  }
  static float CameraY() { return platform::Camera::Main()->GetTransform().Position().y; }

  // The list has slid in all the way and the back key is free again.
  static bool ListStands() {
    MissionUI* screen = Screen();
    return screen != nullptr && Shown(screen->Go_ListItem.Get()) &&
           std::abs(screen->Go_ListItem->GetTransform().LocalPosition().y) < 0.5f && !BackKeyBlocked();
  }
  // The button on (or else under) object, pressed by a tap on it.
  bool PressButtonIn(const GameObject* object) {
    if (object == nullptr) return false;
    const auto* button = object->GetComponentInChildren<platform::Button>();
    return button != nullptr && TapObject(&button->GetGameObject());
  }

  void OpenScreen() {
    ASSERT_TRUE(Tap(kMissionsButton)) << "no missions button on the start screen";
    ASSERT_TRUE(RunUntil(ListStands, MissionUI::kSlideSec + 1.0)) << "the list never stood";
  }
  // Drags the list slowly (no coasting) until the tile can be pressed.
  bool ShowTile(int number) {
    MissionUIItem* tile = Tile(number);
    if (tile == nullptr || Screen()->scrollView == nullptr) return false;
    const auto* view = Screen()->scrollView->GetComponent<platform::RectTransform>();
    if (view == nullptr) return false;
    for (int drag = 0; drag < 20; ++drag) {
      if (TapPointOf(&tile->GetGameObject())) return true;
      const platform::Rect viewPx = view->ScreenRect();
      const float tileY = tile->GetGameObject().GetComponent<platform::RectTransform>()->ScreenRect().Center().y;
      // Dragging up brings the lower rows in.
      const float step = (tileY < viewPx.Center().y ? 1.0f : -1.0f) * viewPx.height * 0.3f;
      const platform::Vector2 from = viewPx.Center() - platform::Vector2{0.0f, step * 0.5f};
      Drag(from, from + platform::Vector2{0.0f, step}, 30, 10);
      RunUntil([this] {
        const auto* scroll = Screen()->scrollView->GetComponent<platform::ScrollRect>();
        return scroll == nullptr || std::abs(scroll->VelocityPxPerSec()) < 1.0f;
      }, 3.0);
      RunFrames(10);
    }
    return TapPointOf(&tile->GetGameObject()).has_value();
  }
  // From the standing list: the tile, Ok on its confirmation, and the start panel stands.
  void ConfirmMission(int number) {
    ASSERT_TRUE(ShowTile(number)) << "tile " << number << " cannot be reached";
    ASSERT_TRUE(PressButtonIn(&Tile(number)->GetGameObject()));
    ASSERT_EQ(PopupTitles(), std::vector<std::string>{MissionCV::Title(number)});
    ASSERT_TRUE(TapWhenShown("Ok"));
    ASSERT_TRUE(RunUntil([] { return Shown(Screen()->Go_StartItem.Get()); }, 2.0));
  }
  // A press on the start panel, and the run goes.
  void StartConfirmedMission() {
    ASSERT_TRUE(Tap("MissionStart")) << "the start panel cannot be pressed";
    ASSERT_TRUE(RunUntil([] { return Manager()->IsGame; }, 5.0)) << "the run never began";
  }
  // Plays the running mission to its end, the built-in player steering when played. The
  // finger is taken back at the end, before the way out opens anything it could press.
  bool PlayToEnd(bool played) {
    DigGameManager* scene = Manager();
    if (played && !player_) StartPlayer();
    platform::Time::SetTimeScale(kHurryTimeScale);
    const bool ended = RunUntil([scene] { return scene->IsMissionEnd; });
    platform::Time::SetTimeScale(1.0);
    player_.reset();
    return ended;
  }

  // The counter the mission's HUD line follows, read from the drill.
  static int HudCounter(CurMissionUIType type) {
    const Character* drill = Drill();
    switch (type) {
      case CurMissionUIType::distance: return drill->moveDistance;
      case CurMissionUIType::score: return drill->score;
      case CurMissionUIType::hp:
      case CurMissionUIType::die: return drill->HP;
      case CurMissionUIType::none: break;
    }
    return 0;
  }
  // While the run goes the HUD shows the timer exactly for a mission with a limit, and its
  // progress line filled with the drill's counter of this frame.
  void ExpectHudFollowsTheDrill(int number) {
    const MissionInformation info = MissionCV::GetMission(number);
    GameUI* hud = UIManager::Instance()->gameUI.Get();
    ASSERT_NE(hud, nullptr);
    EXPECT_TRUE(Shown(&hud->GetGameObject()));
    EXPECT_EQ(Shown(&hud->timer->GetGameObject()), info.time > 0);
    RunFrames(30);
    ASSERT_TRUE(Manager()->IsGame) << "the run ended before the HUD could be looked at";
    EXPECT_EQ(hud->missionText->missionText->text,
              platform::Format(MissionCV::GetMarkText(number, info.MaxValue), HudCounter(info.missionUIType)));
  }
  // The map shows the hit points the mission starts with, or the unlimited mark.
  static void ExpectMapShowsStartHP(int hp) {
    DigGameManager* manager = Manager();
    EXPECT_EQ(Shown(manager->Go_InfinityHPIcon.Get()), hp < 0);
    EXPECT_EQ(manager->Text_StartHP->text, hp < 0 ? "" : std::to_string(hp > 0 ? hp : CV::CharacterBaseHP));
  }
  // The end message and event, judged by the mission's own rule on the drill's final
  // counters, and the judgement saved.
  void ExpectJudged(int number, bool won) {
    const std::string n = std::to_string(number);
    EXPECT_EQ(Logged("Mission_Success_" + n), won ? 1 : 0);
    EXPECT_EQ(Logged("Mission_Fail_" + n), won ? 0 : 1);
    EXPECT_EQ(UIManager::Instance()->Text_GameClear->text,
              platform::Localization::Term(won ? "CompleteMission" : "FailMission"));
    const Character* drill = Drill();
    EXPECT_EQ(won, MissionCV::IsClear(number, drill->moveDistance, drill->score, drill->HP))
        << "distance " << drill->moveDistance << ", score " << drill->score << ", HP " << drill->HP;
    EXPECT_EQ(StoredRecord().Missions->at(number - 1).IsClear, won);
  }
};

// [SECTION] Entering and leaving

TEST_F(MissionScreenFlowTest, TheListSlidesInWithTheKeyBlockedAndItsBackButtonSlidesItOut) {
  StoreRecord(RecordWith(3, 1));
  Boot();
  const float restY = CameraY();

  ASSERT_TRUE(Tap(kMissionsButton));
  MissionUI* screen = Screen();
  ASSERT_TRUE(ScreenShown());
  EXPECT_FALSE(StartScreenShown());
  EXPECT_LT(screen->Go_ListItem->GetTransform().LocalPosition().y, -1.0f) << "the list comes from below";
  EXPECT_TRUE(BackKeyBlocked()) << "no back key during the slide";
  EXPECT_EQ(TopBackHandler(), "ExitToMain");
  EXPECT_FALSE(Shown(screen->Go_StartItem.Get()));
  PressBack();
  EXPECT_FALSE(BackButtonManager::Instance()->IsQuitMessage);
  EXPECT_TRUE(ScreenShown());

  ASSERT_TRUE(RunUntil(ListStands, MissionUI::kSlideSec + 0.5));
  EXPECT_EQ(Logged("Mission_Enter"), 1);
  EXPECT_GT(CameraY(), restY + 0.1f) << "the camera looks up over the list";
  EXPECT_TRUE(Shown(screen->Go_BackBtn.Get()));

  // A locked tile takes the press and does nothing with it.
  ASSERT_TRUE(ShowTile(4));
  ASSERT_TRUE(PressButtonIn(&Tile(4)->GetGameObject()));
  RunFrames(5);
  EXPECT_TRUE(PopupTitles().empty());
  EXPECT_EQ(Logged("Mission_Select_4"), 0);

  // Once the key has rested, a press during the way out would be taken if it were free.
  WaitBackKeyRest();
  ASSERT_TRUE(PressButtonIn(screen->Go_BackBtn.Get()));
  EXPECT_TRUE(BackKeyBlocked());
  PressBack();
  EXPECT_FALSE(BackButtonManager::Instance()->IsQuitMessage) << "no back key during the slide out";
  ASSERT_TRUE(RunUntil([] { return StartScreenShown() && !ScreenShown(); }, MissionUI::kSlideSec + 0.5));
  EXPECT_FALSE(BackKeyBlocked());
  EXPECT_TRUE(BackButtonManager::Instance()->DIC_BACKBTN.empty());
  RunSeconds(MissionUI::kSlideSec);
  EXPECT_NEAR(CameraY(), restY, 0.05f) << "the camera is back on the drill";
  EXPECT_TRUE(PopupTitles().empty());
}

// [SECTION] One mission of each kind, won and lost

enum class ModeLook {
  kPlain,           // nothing beyond the HUD line
  kCrazyBlocks,     // untouched blocks keep changing their numbers
  kInvincible,      // no HP label on the drill, and no hit costs a hit point
  kLifeSpeed,       // the descent speed follows the hit points
  kGuaranteedGap,   // one hit point, and no block row without a free cell
};

struct KindCase {
  const char* name;
  int number;
  bool played;  // the built-in player steers; otherwise the drill falls where it starts
  bool won;
  ModeLook look;
};
void PrintTo(const KindCase& c, std::ostream* os) { *os << c.name; }

class MissionKindFlowTest : public MissionScreenFlowTest, public ::testing::WithParamInterface<KindCase> {
 protected:
  void LookAtCrazyBlocks() {
    std::map<const Obstacle*, int> before;
    for (const auto& block : Manager()->spawner->obstacles) {
      if (block && Shown(&block->GetGameObject()) && !block->IsAttacked) before[block.Get()] = block->curHP;
    }
    ASSERT_FALSE(before.empty());
    RunSeconds(CV::CrazyModeBlockIncreaseDelay * 2.5);
    int changed = 0;
    for (const auto& [block, hp] : before) {
      if (Shown(&block->GetGameObject()) && !block->IsAttacked && block->curHP != hp) ++changed;
    }
    EXPECT_GT(changed, 0) << "of " << before.size() << " untouched blocks none changed its number";
  }
  void LookAtInvincible() {
    const Character* drill = Drill();
    EXPECT_EQ(drill->Text_HP->text, "");
    EXPECT_FALSE(Shown(drill->Tf_HPIcon.Get()));
  }
  // Over a stretch of the run, every frame the drill moves freely its speed is its base
  // plus the share of its hit points (as they stood before or after that frame). The
  // stretch is a good part of the mission's time, so a played mission is steered through it.
  void LookAtLifeSpeed(bool played) {
    if (played) StartPlayer();
    const Character* drill = Drill();
    std::set<int> hpWhileMoving;
    int mismatches = 0;
    for (int frame = 0; frame < 240 && Manager()->IsGame; ++frame) {
      const int hpBefore = drill->HP;
      RunFrames(1);
      if (!(drill->curSpeed > 0.0f)) continue;
      const auto expected = [drill](int hp) { return drill->speed + CV::LifeEqualSpeedRate * static_cast<float>(hp); };
      if (std::abs(drill->curSpeed - expected(drill->HP)) < 1e-4f) {
        hpWhileMoving.insert(drill->HP);
      } else if (std::abs(drill->curSpeed - expected(hpBefore)) < 1e-4f) {
        hpWhileMoving.insert(hpBefore);
      } else {
        ++mismatches;
      }
    }
    EXPECT_EQ(mismatches, 0);
    EXPECT_GE(hpWhileMoving.size(), 2u) << "the hit points never changed between free falls";
  }
  // Every block row on the field keeps at least one cell free.
  static int FullRows() {
    std::map<int, int> blocksByRow;
    for (const auto& block : Manager()->spawner->obstacles) {
      if (!block || !Shown(&block->GetGameObject())) continue;
      ++blocksByRow[static_cast<int>(std::lround(block->GetTransform().Position().y * 100.0f))];
    }
    return static_cast<int>(std::count_if(blocksByRow.begin(), blocksByRow.end(),
                                           [](const auto& row) { return row.second >= 5; }));
  }
};

TEST_P(MissionKindFlowTest, TheMissionRunsInItsModeFromTheScreenToItsEnd) {
  const KindCase& c = GetParam();
  const MissionInformation info = MissionCV::GetMission(c.number);
  StoreRecord(RecordWith(MissionCV::FullCount));
  Boot();
  OpenScreen();

  ASSERT_TRUE(ShowTile(c.number));
  ASSERT_TRUE(PressButtonIn(&Tile(c.number)->GetGameObject()));
  const std::vector<Popup_Message*> popups = platform::FindObjectsOfType<Popup_Message>();
  ASSERT_EQ(popups.size(), 1u);
  EXPECT_EQ(popups.front()->Text_Title->text, MissionCV::Title(c.number));
  EXPECT_EQ(popups.front()->Text_Description->text, MissionCV::Description(c.number));
  ASSERT_TRUE(TapWhenShown("Ok"));
  MissionUI* screen = Screen();
  ASSERT_TRUE(RunUntil([screen] { return Shown(screen->Go_StartItem.Get()); }, 2.0));
  EXPECT_FALSE(Shown(screen->Go_ListItem.Get()));
  EXPECT_EQ(screen->Text_StartMessage->text, MissionCV::Description(c.number));
  EXPECT_TRUE(BackKeyBlocked()) << "the key stays blocked up to the run";
  EXPECT_TRUE(BackButtonManager::Instance()->DIC_BACKBTN.empty());
  ExpectMapShowsStartHP(info.hp);
  const std::string n = std::to_string(c.number);
  EXPECT_EQ(Logged("Mission_Select_" + n), 1);
  EXPECT_EQ(Logged("Mission_Start_" + n), 1);

  StartConfirmedMission();
  EXPECT_FALSE(ScreenShown());
  DigGameManager* scene = Manager();
  EXPECT_TRUE(scene->IsMissionMode);
  EXPECT_EQ(scene->gameMode, info.mode);
  EXPECT_EQ(scene->SelectedMissionIndex, c.number - 1);
  EXPECT_EQ(Drill()->HP, info.hp > 0 ? info.hp : CV::CharacterBaseHP);
  EXPECT_EQ(scene->spawner->AvoidMode, info.hp == 1);
  ExpectHudFollowsTheDrill(c.number);
  const int hpRunning = Drill()->HP;
  switch (c.look) {
    case ModeLook::kPlain: break;
    case ModeLook::kCrazyBlocks: LookAtCrazyBlocks(); break;
    case ModeLook::kInvincible: LookAtInvincible(); break;
    case ModeLook::kLifeSpeed: LookAtLifeSpeed(c.played); break;
    case ModeLook::kGuaranteedGap: EXPECT_EQ(FullRows(), 0); break;
  }

  if (c.look == ModeLook::kGuaranteedGap) {
    // Looked at all the way down: rows keep coming as the drill descends.
    if (c.played) StartPlayer();
    platform::Time::SetTimeScale(kHurryTimeScale);
    int fullRowsSeen = 0;
    ASSERT_TRUE(RunUntil([&] {
      fullRowsSeen += FullRows();
      return scene->IsMissionEnd;
    }));
    platform::Time::SetTimeScale(1.0);
    player_.reset();
    EXPECT_EQ(fullRowsSeen, 0);
  } else {
    ASSERT_TRUE(PlayToEnd(c.played)) << "the mission never ended";
  }
  if (c.look == ModeLook::kInvincible) {
    EXPECT_EQ(Drill()->HP, hpRunning) << "no hit costs a hit point";
  }
  ExpectJudged(c.number, c.won);
}

INSTANTIATE_TEST_SUITE_P(
    EachKind, MissionKindFlowTest,
    ::testing::Values(KindCase{"ScoreWonByThePlayer", 1, true, true, ModeLook::kPlain},
                      KindCase{"ScoreLostWithoutAFinger", 1, false, false, ModeLook::kPlain},
                      KindCase{"SurvivalWonWhenTheClockRunsOut", 3, true, true, ModeLook::kPlain},
                      KindCase{"SurvivalLostByDying", 3, false, false, ModeLook::kPlain},
                      KindCase{"DyingLostToTheClock", 4, true, false, ModeLook::kPlain},
                      KindCase{"CrazyBlocksWon", 7, true, true, ModeLook::kCrazyBlocks},
                      KindCase{"CrazyBlocksLost", 7, false, false, ModeLook::kCrazyBlocks},
                      KindCase{"InvincibleWon", 5, true, true, ModeLook::kInvincible},
                      KindCase{"InvincibleLostToTheClock", 5, false, false, ModeLook::kInvincible},
                      KindCase{"LifeEqualSpeedWon", 8, true, true, ModeLook::kLifeSpeed},
                      KindCase{"LifeEqualSpeedLost", 8, false, false, ModeLook::kLifeSpeed},
                      KindCase{"OneHitPointWon", 6, true, true, ModeLook::kGuaranteedGap},
                      KindCase{"OneHitPointLost", 6, false, false, ModeLook::kGuaranteedGap}),
    [](const auto& instance) { return std::string(instance.param.name); });

// [SECTION] Every mission from the screen

class EveryMissionFlowTest : public MissionScreenFlowTest, public ::testing::WithParamInterface<int> {};

TEST_P(EveryMissionFlowTest, TheMissionIsPlayedFromItsTileToItsEndMessage) {
  const int number = GetParam();
  const MissionInformation info = MissionCV::GetMission(number);
  StoreRecord(RecordWith(MissionCV::FullCount));
  Boot();
  OpenScreen();
  ConfirmMission(number);
  ExpectMapShowsStartHP(info.hp);
  StartConfirmedMission();
  EXPECT_EQ(Manager()->gameMode, info.mode);
  ExpectHudFollowsTheDrill(number);

  ASSERT_TRUE(PlayToEnd(true)) << "the mission never ended";
  ExpectJudged(number, Logged("Mission_Success_" + std::to_string(number)) == 1);
  EXPECT_FALSE(Shown(&UIManager::Instance()->gameUI->GetGameObject())) << "the HUD gives way to the message";
  EXPECT_TRUE(Shown(&UIManager::Instance()->Text_GameClear->GetGameObject()));
}

INSTANTIATE_TEST_SUITE_P(AllMissions, EveryMissionFlowTest, ::testing::Range(1, MissionCV::FullCount + 1),
                         [](const auto& instance) { return "Mission" + std::to_string(instance.param); });

// [SECTION] After a lost mission

TEST_F(MissionScreenFlowTest, ALostMissionReopensOnItsConfirmationAndCancelKeepsTheList) {
  constexpr int kNumber = 6;  // one hit point: lost at the first block without a finger
  StoreRecord(RecordWith(MissionCV::FullCount));
  Boot();
  OpenScreen();
  ConfirmMission(kNumber);
  StartConfirmedMission();
  ASSERT_TRUE(PlayToEnd(false));
  ASSERT_EQ(Logged("Mission_Fail_6"), 1);
  DigGameManager* lost = Manager();
  ASSERT_TRUE(WaitForNewScene(lost, DigGameManager::kMissionMessageSec + 2.0));

  EXPECT_EQ(Setting::MissionFailNumber, kNumber);
  EXPECT_TRUE(ScreenShown());
  EXPECT_FALSE(StartScreenShown());
  EXPECT_EQ(PopupTitles(), std::vector<std::string>{MissionCV::Title(kNumber)});
  EXPECT_EQ(Logged("Mission_Select_6"), 2) << "the reload asks again";

  ASSERT_TRUE(TapWhenShown("Cancel"));
  RunFrames(2);
  EXPECT_TRUE(PopupTitles().empty());
  EXPECT_EQ(Logged("Mission_Cancel_6"), 1);
  ASSERT_TRUE(RunUntil(ListStands, MissionUI::kSlideSec + 0.5));
  EXPECT_TRUE(ScreenShown());
  EXPECT_FALSE(Shown(Screen()->Go_StartItem.Get()));
  EXPECT_FALSE(StartScreenShown());
  EXPECT_EQ(TopBackHandler(), "ExitToMain") << "the popup took its own handler away";

  // The back key from the list slides back to the start screen.
  PressBackAfterRest();
  EXPECT_TRUE(BackKeyBlocked());
  ASSERT_TRUE(RunUntil([] { return StartScreenShown() && !ScreenShown(); }, MissionUI::kSlideSec + 0.5));
  EXPECT_FALSE(BackKeyBlocked());
  EXPECT_TRUE(PopupTitles().empty());
  EXPECT_FALSE(BackButtonManager::Instance()->IsQuitMessage);
}

TEST_F(MissionScreenFlowTest, OkOnTheReopenedConfirmationPlaysTheSameMissionAgain) {
  constexpr int kNumber = 6;
  StoreRecord(RecordWith(MissionCV::FullCount));
  Boot();
  OpenScreen();
  ConfirmMission(kNumber);
  StartConfirmedMission();
  ASSERT_TRUE(PlayToEnd(false));
  ASSERT_TRUE(WaitForNewScene(Manager(), DigGameManager::kMissionMessageSec + 2.0));

  ASSERT_TRUE(TapWhenShown("Ok"));
  ASSERT_TRUE(RunUntil([] { return Shown(Screen()->Go_StartItem.Get()); }, 2.0));
  EXPECT_EQ(Setting::MissionFailNumber, -1);
  EXPECT_EQ(Screen()->Text_StartMessage->text, MissionCV::Description(kNumber));
  StartConfirmedMission();
  EXPECT_TRUE(Manager()->IsMissionMode);
  EXPECT_EQ(Manager()->SelectedMissionIndex, kNumber - 1);
  EXPECT_EQ(Drill()->HP, 1);
}

// [SECTION] Unlocks and rewards

TEST_F(MissionScreenFlowTest, TheDayTurningOverWhileTheListIsOpenUnlocksTheNextTile) {
  StoreRecord(RecordWith(2));
  SetNow(At(3, 14, 23, 59, 57));
  Boot();
  OpenScreen();
  MissionUIItem* next = Tile(3);
  ASSERT_NE(next, nullptr);
  EXPECT_FALSE(next->IsExist);
  EXPECT_EQ(next->Text_NextOpenTimeCounter->text, Zembra::Utilities::ConvertToTime(3));
  EXPECT_EQ(Tile(4)->Text_NextOpenTimeCounter->text, "") << "only the next tile counts down";

  SetNow(At(3, 15, 0, 0, 1));
  ASSERT_TRUE(RunUntil([next] { return next->IsExist; }, 5.0)) << "the countdown never unlocked the tile";
  EXPECT_TRUE(Manager()->IsExistMission(3));
  EXPECT_EQ(StoredRecord().Missions->size(), 3u) << "the unlock is saved";
  EXPECT_EQ(next->Text_NextOpenTimeCounter->text, "");
  EXPECT_EQ(Tile(4)->Text_NextOpenTimeCounter->text, Zembra::Utilities::ConvertToTime(24 * 3600 - 1));

  ASSERT_TRUE(ShowTile(3));
  ASSERT_TRUE(PressButtonIn(&next->GetGameObject()));
  EXPECT_EQ(PopupTitles(), std::vector<std::string>{MissionCV::Title(3)}) << "the new tile can be played";
}

TEST_F(MissionScreenFlowTest, WinningTheSeventhMissionPaysTheRewardSkinAtTheNextStart) {
  constexpr int kRewardSkin = 12;
  StoreRecord(RecordWith(8, 6));
  Boot();
  ASSERT_FALSE(Manager()->IsExistSkin(kRewardSkin));
  OpenScreen();
  ConfirmMission(7);
  StartConfirmedMission();
  ASSERT_TRUE(PlayToEnd(true));
  ASSERT_EQ(Logged("Mission_Success_7"), 1) << "the player did not win the mission";
  ASSERT_TRUE(WaitForNewScene(Manager(), DigGameManager::kMissionMessageSec + 2.0));

  EXPECT_FALSE(ScreenShown()) << "a won mission returns to the start screen";
  EXPECT_TRUE(StartScreenShown());
  EXPECT_TRUE(Manager()->IsExistSkin(kRewardSkin));
  const std::vector<Popup_GetSkin*> popups = platform::FindObjectsOfType<Popup_GetSkin>();
  ASSERT_EQ(popups.size(), 1u);
  EXPECT_NE(popups.front()->Text_Description->text.find(SkinCV::GetName(kRewardSkin)), std::string::npos);
}

}  // namespace
}  // namespace deepdrill
