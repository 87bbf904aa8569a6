// The mission screen: its tiles for the player's record (marks, tints, colour bands), the
// countdown of the first locked tile against the corrected clock, the confirmation popup
// with its Ok and Cancel answers, the start of the run, the entry and exit slides with the
// camera and the back key, and the reload after a failed mission.
//
// Index
//   [SECTION] Fixture
//   [SECTION] Tiles
//   [SECTION] Countdown
//   [SECTION] Confirmation and start
//   [SECTION] Entry and exit

#include "ui/MissionUI.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "ScreensFixture.h"
#include "catalogue/MissionCV.h"
#include "game/GameFiles.h"
#include "game/Setting.h"
#include "game/TORVEXMission.h"
#include "platform/Camera.h"
#include "platform/Image.h"
#include "platform/Localization.h"
#include "platform/SceneManager.h"
#include "platform/Screen.h"
#include "platform/TextMesh.h"
#include "playfield/CameraManager.h"
#include "ui/BackButtonManager.h"
#include "ui/MissionUIContainer.h"
#include "ui/MissionUIItem.h"
#include "ui/Popup_Message.h"
#include "ui/UIManager.h"

namespace deepdrill {
namespace {

// [SECTION] Fixture

constexpr int kRows = 9;
// Mission n sits in row (n - 1) / 3 and column (n - 1) % 3, so mission 5 is in row 1, column 1.
constexpr int kTiles = kRows * 3;
// Off the drill in both x and y, so a pan and a return to the drill each show as a change of
// position.
constexpr platform::Vector3 kCameraStart{0.5f, 5.0f, -10.0f};
constexpr platform::Vector3 kDrillAt{0.0f, -2.0f, 0.0f};
constexpr float kScrolledDown = 120.0f;  // how far the list is scrolled when the screen opens
const std::array<platform::Color, 4> kBands = {
    platform::Color{1.0f, 0.0f, 0.0f, 1.0f}, platform::Color{0.0f, 1.0f, 0.0f, 1.0f},
    platform::Color{0.0f, 0.0f, 1.0f, 1.0f}, platform::Color{1.0f, 1.0f, 0.0f, 1.0f}};
// No channel of the two text colours is 0 or, apart from alpha, 1, so a tint that was left out or
// applied to the wrong colour shows in the product.
constexpr platform::Color kDayColor{0.2f, 0.4f, 0.6f, 1.0f};
constexpr platform::Color kNumberColor{0.8f, 0.6f, 0.4f, 1.0f};

// Multiplies channel by channel, alpha included, so a white tint returns the colour unchanged.
platform::Color Times(platform::Color c, platform::Color tint) {
  return {c.r * tint.r, c.g * tint.g, c.b * tint.b, c.a * tint.a};
}

// Makes missions 1 to count in order, with those listed in cleared marked as done. Unlocked(3,
// {2}) gives 1 open, 2 cleared and 3 open. Numbers in cleared above count have no effect.
std::vector<TORVEXMission> Unlocked(int count, std::vector<int> cleared = {}) {
  std::vector<TORVEXMission> missions;
  for (int n = 1; n <= count; ++n) {
    missions.push_back({n, std::find(cleared.begin(), cleared.end(), n) != cleared.end()});
  }
  return missions;
}

// Builds the mission screen with its neighbours: the UI manager, the back key's manager, the game
// manager that holds the record, and the camera. Tests set the clock and the record, open the
// screen, let game time run, and read the widgets, the back stack, the logged events and the
// camera.
class MissionUITest : public test::ScreensFixture {
 protected:
  void SetUp() override {
    ScreensFixture::SetUp();
    // A fatal failure in SetUp keeps the test body from running. Without the terms and a fixed
    // language, texts such as "Mission 2" could not be compared.
    ASSERT_TRUE(LoadGameTerms());
    ASSERT_TRUE(platform::Localization::SetCurrentLanguage("English"));
    // The back key answers only in the game scene.
    platform::SceneManager::Register(1, [] {});
    // The load comes before anything is built, because a scene load empties the back stack and the
    // objects made below belong to the loaded scene.
    platform::SceneManager::LoadScene(1);
    RunFrames(1);

    CreateServices();
    back_ = Make("BackButtonManager")->AddComponent<BackButtonManager>();
    manager_ = MakeIdleManager();
    // Missions 1 and 3 are open and 2 is cleared, which makes 4 the first locked one.
    manager_->data.Missions = Unlocked(3, {2});
    // The last mission was added this morning, so none is due before midnight. With the clock at
    // 20:00 the count on tile 4 therefore opens at 04:00:00.
    manager_->data.SetLastAddedMission(At(3, 14, 9));
    SetNow(At(3, 14, 20));
    manager_->Text_StartHP = Make("Text_StartHP")->AddComponent<platform::TextMesh>();

    drill_ = Make("Character");
    drill_->GetTransform().SetPosition(kDrillAt);
    platform::GameObject* cameraObject = Make("MainCamera");
    cameraObject->SetTag(platform::Camera::kMainCameraTag);
    cameraObject->GetTransform().SetPosition(kCameraStart);
    cameraObject->AddComponent<platform::Camera>();
    camManager_ = cameraObject->AddComponent<CameraManager>();
    // Set before the first frame runs, since the camera takes its offset to this target when it
    // starts.
    camManager_->followingTarget = drill_;
    manager_->camManager = camManager_;

    BuildScreens();
    RunFrames(1);  // starts: the back key's manager, the camera's offset to the drill
  }

  void BuildScreens() {
    platform::GameObject* canvas = MakeCanvas();
    ui_ = Make("UIManager")->AddComponent<UIManager>();
    ui_->Tf_Canvas = canvas;
    ui_->startUI = MakeRect("StartUI", canvas)->AddComponent<StartUI>();
    ui_->Tf_PopupParent = MakeRect("Tf_PopupParent", canvas);
    ui_->messagePopupPrefab = [](platform::GameObject& root) {
      auto* popup = root.AddComponent<Popup_Message>();
      auto label = [&root](const char* name) {
        return platform::Engine::Current().CreateGameObject(name, &root.GetTransform())->AddComponent<platform::Text>();
      };
      popup->Text_Title = label("Title");
      popup->Text_Description = label("Description");
      popup->Text_OkBtn = label("OkLabel");
      popup->Text_CancelBtn = label("CancelLabel");
    };

    platform::GameObject* screenObject = MakeRect("MissionUI", canvas, {}, {720.0f, 1280.0f});
    screen_ = screenObject->AddComponent<MissionUI>();
    ui_->missionUI = screen_;
    platform::GameObject* list = MakeRect("Go_ListItem", screenObject, {}, {720.0f, 1280.0f});
    screen_->Go_ListItem = list;
    screen_->Tf_Title = MakeRect("Tf_Title", list, {0.0f, 500.0f});
    screen_->Go_BackBtn = MakeRect("Go_BackBtn", list, {-300.0f, 550.0f});
    platform::GameObject* view = MakeRect("scrollView", list, {}, {600.0f, 500.0f});
    screen_->scrollView = view;
    // The rows hang from the view's top edge, scrolled a little way down the list.
    platform::GameObject* content = MakeRect("Content", view, {}, {600.0f, 1800.0f});
    // Anchored by its top edge, the content moves up when its y grows, so the 120 set below means
    // a list scrolled down by 120 units.
    auto* contentRect = content->GetComponent<platform::RectTransform>();
    contentRect->SetAnchorsAndPivot({0.5f, 1.0f});
    contentRect->SetAnchoredPosition({0.0f, kScrolledDown});
    platform::GameObject* start = MakeRect("Go_StartItem", screenObject);
    screen_->Go_StartItem = start;
    screen_->Text_StartMessage = MakeText("Text_StartMessage", start);
    // The tests' own bands, so the expected tile colours do not depend on authored ones.
    screen_->levelColors.assign(kBands.begin(), kBands.end());
    screen_->textColor1 = kDayColor;
    screen_->textColor2 = kNumberColor;

    for (int row = 0; row < kRows; ++row) {
      platform::GameObject* rowObject = MakeRect("Row" + std::to_string(row), content, {0.0f, -200.0f * row});
      auto* container = rowObject->AddComponent<MissionUIContainer>();
      // The container has three separate fields instead of an array. This table of pointers lets
      // the column loop fill them in turn.
      std::array<platform::Ref<MissionUIItem>*, 3> slots = {&container->item1, &container->item2, &container->item3};
      for (int column = 0; column < 3; ++column) {
        // The index runs along the rows from 0 to 26, and the tiles stand at x -200, 0 and 200.
        MissionUIItem* tile = MakeTile(rowObject, row * 3 + column, -200.0f + 200.0f * column);
        *slots[static_cast<std::size_t>(column)] = tile;
        tiles_[static_cast<std::size_t>(row * 3 + column)] = tile;
      }
      screen_->containers.push_back(container);
    }
    // Left hidden, as it is before the player asks for it; CreateMissionUI shows it.
    screenObject->SetActive(false);
  }

  // The index counts from 0 and the object's name from 1. MyIndex is left unset on purpose of the
  // checks below: the screen has to number its tiles itself.
  MissionUIItem* MakeTile(platform::GameObject* row, int index, float x) {
    platform::GameObject* go = MakeRect("Tile" + std::to_string(index + 1), row, {x, 0.0f}, {180.0f, 180.0f});
    auto* tile = go->AddComponent<MissionUIItem>();
    tile->defaultBack = go->AddComponent<platform::Image>();
    tile->titleBack = MakeRect("titleBack", go)->AddComponent<platform::Image>();
    tile->Text_Number = MakeText("Text_Number", go);
    tile->Text_Day = MakeText("Text_Day", go);
    tile->Text_Day->SetText("DAY");
    tile->Text_NextOpenTimeCounter = MakeText("Text_NextOpenTimeCounter", go);
    tile->Go_ClearCheck = MakeRect("Go_ClearCheck", go);
    tile->Go_NotClearCheck = MakeRect("Go_NotClearCheck", go);
    return tile;
  }

  // Takes the mission number, 1 to 27, and does not check it: 0 would turn into a huge index past
  // the array.
  MissionUIItem& Tile(int number) { return *tiles_[static_cast<std::size_t>(number - 1)]; }
  std::string Counter(int number) { return Tile(number).Text_NextOpenTimeCounter->GetText(); }
  // Missions must hold a value here; SetUp gives it one and some tests replace it.
  std::size_t UnlockedCount() const { return manager_->data.Missions->size(); }

  /// The start screen's mission button: the screen slides in.
  void OpenScreen() { ui_->CreateMissionUI(); }
  /// Long enough for the entry slide to end and the back key to rest after the last push.
  void Settle() { RunSeconds(1.0); }

  // The newest popup is the last child of the popup parent. The result is null when there is none,
  // so tests check it before reading the labels.
  Popup_Message* LastPopup() const {
    platform::Transform& parent = ui_->Tf_PopupParent->GetTransform();
    if (parent.ChildCount() == 0) return nullptr;
    return parent.GetChild(parent.ChildCount() - 1)->GetGameObject().GetComponent<Popup_Message>();
  }
  int PopupCount() const { return ui_->Tf_PopupParent->GetTransform().ChildCount(); }

  // Goes through the entries by key, bottom first, so the last name is the method the next press
  // would call.
  std::vector<std::string> StackMethods() const {
    std::vector<std::string> methods;
    for (const auto& [key, item] : back_->DIC_BACKBTN) methods.push_back(item.method);
    return methods;
  }
  // Compares whole names, so Mission_Select_2 does not also count an event for mission 27.
  static int TimesLogged(const std::string& name) {
    const std::vector<std::string> names = EventNames();
    return static_cast<int>(std::count(names.begin(), names.end(), name));
  }
  void PressBack() {
    platform::Input::FeedBackKey();
    RunFrames(2);
  }
  bool ListShown() const { return screen_->Go_ListItem->ActiveSelf(); }
  bool StartPanelShown() const { return screen_->Go_StartItem->ActiveSelf(); }
  platform::Vector3 CameraAt() const { return camManager_->GetTransform().Position(); }

  BackButtonManager* back_ = nullptr;
  DigGameManager* manager_ = nullptr;
  UIManager* ui_ = nullptr;
  MissionUI* screen_ = nullptr;
  CameraManager* camManager_ = nullptr;
  platform::GameObject* drill_ = nullptr;
  // Null until BuildScreens fills it in, so Tile can be used only after SetUp.
  std::array<MissionUIItem*, kTiles> tiles_{};
};

// [SECTION] Tiles

TEST_F(MissionUITest, TilesShowTheRecordWithMarksTintsAndTheFirstLockedTileCounting) {
  OpenScreen();

  struct Case {
    int number;
    bool unlocked;
    bool cleared;
    bool counting;
  };
  // All six numbers fall into the first colour band, 27 included, since (26 % 24) / 6 is 0. The
  // other bands have their own test below.
  const std::array<Case, 6> cases = {{{1, true, false, false},
                                      {2, true, true, false},
                                      {3, true, false, false},
                                      {4, false, false, true},
                                      {5, false, false, false},
                                      {27, false, false, false}}};
  for (const Case& c : cases) {
    MissionUIItem& tile = Tile(c.number);
    // The lock is shown by a tint multiplied into each colour of the tile. White stands for no
    // change on an unlocked one.
    const platform::Color tint = c.unlocked ? platform::Color::White() : MissionUIItem::kLockedTint;
    const platform::Color band = kBands[static_cast<std::size_t>(((c.number - 1) % 24) / 6)];
    SCOPED_TRACE("mission " + std::to_string(c.number));
    EXPECT_EQ(tile.MyIndex, c.number - 1);
    EXPECT_EQ(tile.IsExist, c.unlocked);
    EXPECT_EQ(tile.Text_Number->GetText(), std::to_string(c.number));
    // A locked tile shows neither mark, which is why both checks ask for unlocked first.
    EXPECT_EQ(tile.Go_ClearCheck->ActiveSelf(), c.unlocked && c.cleared);
    EXPECT_EQ(tile.Go_NotClearCheck->ActiveSelf(), c.unlocked && !c.cleared);
    EXPECT_EQ(tile.defaultBack->GetColor(), tint);
    EXPECT_EQ(tile.titleBack->GetColor(), Times(band, tint));
    EXPECT_EQ(tile.Text_Number->GetColor(), Times(kNumberColor, tint));
    EXPECT_EQ(tile.Text_Day->GetColor(), Times(kDayColor, tint));
    EXPECT_EQ(tile.Text_Day->GetText(), "DAY");  // authored caption, only coloured
    // Only the first locked tile counts down. The other locked ones keep an empty counter, just
    // like the unlocked ones.
    EXPECT_EQ(!Counter(c.number).empty(), c.counting);
  }
}

TEST_F(MissionUITest, WithAllMissionsUnlockedNoTileCountsDown) {
  manager_->data.Missions = Unlocked(MissionCV::FullCount);
  OpenScreen();
  // Long enough for a countdown started by mistake to tick and write its text.
  RunSeconds(2.0);
  for (int n = 1; n <= kTiles; ++n) {
    EXPECT_TRUE(Tile(n).IsExist) << n;
    EXPECT_EQ(Counter(n), "") << n;
    EXPECT_EQ(Tile(n).defaultBack->GetColor(), platform::Color::White()) << n;
  }
}

TEST_F(MissionUITest, OpeningTheScreenUnlocksTheMissionDueToday) {
  // Only 20 hours and one minute before the current time, but on the day before: the change of
  // date makes a mission due, not a full 24 hours.
  manager_->data.SetLastAddedMission(At(3, 13, 23, 59));
  OpenScreen();
  EXPECT_EQ(UnlockedCount(), 4u);
  EXPECT_TRUE(Tile(4).IsExist);
  EXPECT_EQ(Counter(4), "");
  // The unlock moves the count on to the next locked tile, which waits for the coming midnight.
  EXPECT_EQ(Counter(5), "04:00:00");
}

TEST_F(MissionUITest, ColourBandsRepeatEveryTwentyFourMissionsInSixes) {
  manager_->data.Missions = Unlocked(MissionCV::FullCount);
  OpenScreen();
  struct Case {
    int number;
    int band;
  };
  // The numbers sit on the edges of the bands: 24 gives 23 / 6 = 3, the last band, and 25 wraps
  // round to band 0.
  const std::array<Case, 10> cases = {
      {{1, 0}, {6, 0}, {7, 1}, {12, 1}, {13, 2}, {18, 2}, {19, 3}, {24, 3}, {25, 0}, {27, 0}}};
  for (const Case& c : cases) {
    EXPECT_EQ(Tile(c.number).titleBack->GetColor(), kBands[static_cast<std::size_t>(c.band)]) << "mission " << c.number;
  }

  // With fewer bands authored the later ones take the last band.
  screen_->levelColors = {kBands[0], kBands[1]};
  for (const Case& c : cases) {
    // LevelColor takes the index from 0. Mission 13 belongs to band 2, which is not there, and so
    // gets band 1.
    EXPECT_EQ(screen_->LevelColor(c.number - 1), kBands[static_cast<std::size_t>(std::min(c.band, 1))])
        << "two bands, mission " << c.number;
  }
}

TEST_F(MissionUITest, OnlyAnUnlockedTileOpensItsConfirmation) {
  OpenScreen();
  // A press on a locked tile must neither open a popup nor log a selection.
  Tile(5).OpenMission();
  EXPECT_EQ(PopupCount(), 0);
  EXPECT_EQ(TimesLogged("Mission_Select_5"), 0);

  Tile(2).OpenMission();
  ASSERT_EQ(PopupCount(), 1);
  Popup_Message* popup = LastPopup();
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(popup->Text_Title->GetText(), "Mission 2");
  EXPECT_EQ(popup->Text_Description->GetText(), MissionCV::Description(2));
  EXPECT_FALSE(popup->Text_Description->GetText().empty());
  EXPECT_EQ(popup->Text_OkBtn->GetText(), platform::Localization::Term("UI_Confirm"));
  EXPECT_EQ(popup->Text_CancelBtn->GetText(), platform::Localization::Term("UI_Cancel"));
  EXPECT_EQ(TimesLogged("Mission_Select_2"), 1);
  // The popup's Cancel lies above the screen's ExitToMain, so the back key closes the popup before
  // it leaves the screen.
  EXPECT_EQ(StackMethods(), (std::vector<std::string>{"ExitToMain", "Cancel"}));
}

// [SECTION] Countdown

TEST_F(MissionUITest, TheCountdownReadsTheCorrectedClockAndTicksOnGameTime) {
  // A device clock 90 s fast: the count goes by the server's midnight.
  platform::Clock::SetServerGapSeconds(-90.0);
  // The corrected time is 22:28:30.75, which leaves 1:31:29.25 until midnight. The counter drops
  // the fraction and shows 29 seconds.
  SetNow(At(3, 14, 22, 30, 0).AddSeconds(0.75));
  OpenScreen();
  EXPECT_EQ(Counter(4), "01:31:29");
  // The clock was set once and is not moved again, so the ticks that follow come from game time
  // alone.
  RunSeconds(1.01);
  EXPECT_EQ(Counter(4), "01:31:28");
  RunSeconds(2.0);
  EXPECT_EQ(Counter(4), "01:31:26");
}

TEST_F(MissionUITest, ARefreshedListKeepsOneCountdownGoing) {
  OpenScreen();
  RunSeconds(0.5);
  // Ten seconds later on the clock than at the opening, so the refreshed count starts from
  // 03:59:50 and can be told from the old one.
  SetNow(At(3, 14, 20, 0, 10));
  screen_->Initialize(false);
  EXPECT_EQ(Counter(4), "03:59:50");
  // The first count would have ticked half a second after the refresh.
  RunSeconds(0.7);
  EXPECT_EQ(Counter(4), "03:59:50");
  // Now 1.2 s after the refresh: exactly one tick is due. Two counts running side by side would
  // have taken off more.
  RunSeconds(0.5);
  EXPECT_EQ(Counter(4), "03:59:49");
}

TEST_F(MissionUITest, ACountdownReachingZeroUnlocksTheDueMissionAndTheNextTileCounts) {
  SetNow(At(3, 14, 23, 59, 57));
  OpenScreen();
  EXPECT_EQ(Counter(4), "00:00:03");
  // One whole second has passed out of 1.5, so the count of 3 stands at 2 and nothing is unlocked
  // yet.
  RunSeconds(1.5);
  EXPECT_EQ(Counter(4), "00:00:02");
  EXPECT_EQ(UnlockedCount(), 3u);

  // The clock is moved past midnight by hand while the count goes on in game time. When it ends,
  // the screen asks the clock again and finds mission 4 due.
  SetNow(At(3, 15, 0, 0, 1));
  RunSeconds(2.0);  // the count reaches 0 three seconds after it began
  EXPECT_EQ(UnlockedCount(), 4u);
  EXPECT_TRUE(Tile(4).IsExist);
  EXPECT_EQ(Counter(4), "");
  EXPECT_TRUE(Tile(4).Go_NotClearCheck->ActiveSelf());
  EXPECT_EQ(Tile(4).defaultBack->GetColor(), platform::Color::White());
  // Taken from the clock at 00:00:01, so a second of the new day is already gone.
  EXPECT_EQ(Counter(5), "23:59:59");
  RunSeconds(1.0);
  EXPECT_EQ(Counter(5), "23:59:58");
  // The new count ticks without unlocking anything more, as the next mission is due only a day
  // later.
  EXPECT_EQ(UnlockedCount(), 4u);
}

TEST_F(MissionUITest, ACountdownWithLessThanASecondLeftWaitsForMidnightInsteadOfRefreshingAtOnce) {
  // Half a second is left, which shows as zero whole seconds. That zero must not be taken for a
  // finished count, or the screen would refresh again and again until midnight.
  SetNow(At(3, 14, 23, 59, 59).AddSeconds(0.5));
  OpenScreen();
  EXPECT_EQ(Counter(4), "00:00:00");
  EXPECT_EQ(UnlockedCount(), 3u);

  // The game's second ends before the clock's midnight: nothing unlocks, the tile waits on.
  RunSeconds(1.5);
  EXPECT_FALSE(Tile(4).IsExist);
  EXPECT_EQ(Counter(4), "00:00:00");

  // Past midnight at last: the next time the waiting tile looks, mission 4 is due, and the rest of
  // the day, 23:59:59.5, shows without its half second.
  SetNow(At(3, 15).AddSeconds(0.5));
  RunSeconds(1.0);
  EXPECT_TRUE(Tile(4).IsExist);
  EXPECT_EQ(Counter(5), "23:59:59");
}

TEST_F(MissionUITest, APauseStopsTheCountdownAndTheResumeReadsTheClockAgain) {
  OpenScreen();
  RunSeconds(2.01);
  EXPECT_EQ(Counter(4), "03:59:58");

  GetEngine().SetApplicationPaused(true);
  // Three seconds pass while paused and none of them may be taken off the count.
  RunSeconds(3.0);
  EXPECT_EQ(Counter(4), "03:59:58");

  SetNow(At(3, 14, 21, 30));
  GetEngine().SetApplicationPaused(false);
  // Read from the clock, 21:30 to midnight, and not carried on from 03:59:58. No frame has run
  // since the resume, so the new text is written by the resume itself.
  EXPECT_EQ(Counter(4), "02:30:00");
  RunSeconds(1.01);
  EXPECT_EQ(Counter(4), "02:29:59");
  EXPECT_EQ(UnlockedCount(), 3u);
}

TEST_F(MissionUITest, AResumeAfterMidnightUnlocksTheDueMissionAtOnce) {
  OpenScreen();
  GetEngine().SetApplicationPaused(true);
  // Moved on during the pause, so the resume finds a new day and an hour of it gone: mission 4
  // opens and tile 5 starts from 23:00:00.
  SetNow(At(3, 15, 1));
  GetEngine().SetApplicationPaused(false);
  EXPECT_EQ(UnlockedCount(), 4u);
  EXPECT_TRUE(Tile(4).IsExist);
  EXPECT_EQ(Counter(4), "");
  EXPECT_EQ(Counter(5), "23:00:00");
}

TEST_F(MissionUITest, AHiddenScreenStopsCounting) {
  SetNow(At(3, 14, 23, 59, 58));
  OpenScreen();
  EXPECT_EQ(Counter(4), "00:00:02");
  ui_->CloseMissionUI();
  // The clock is past midnight and the two seconds of the count run out in the wait below. Mission
  // 4 would therefore unlock if the hidden screen still counted; instead the old text stays.
  SetNow(At(3, 15, 0, 0, 5));
  RunSeconds(5.0);
  EXPECT_EQ(UnlockedCount(), 3u);
  EXPECT_FALSE(Tile(4).IsExist);
  EXPECT_EQ(Counter(4), "00:00:02");
}

// [SECTION] Confirmation and start

TEST_F(MissionUITest, OkSwapsTheListForTheStartPanelAndHoldsTheBackKey) {
  // Set to a real number so that the reset to -1 by Ok can be seen.
  Setting::MissionFailNumber = 3;
  OpenScreen();
  Settle();
  Tile(3).OpenMission();
  ASSERT_NE(LastPopup(), nullptr);
  LastPopup()->Ok();
  RunFrames(1);

  EXPECT_FALSE(ListShown());
  EXPECT_FALSE(screen_->Go_BackBtn->ActiveSelf());
  EXPECT_TRUE(StartPanelShown());
  EXPECT_EQ(screen_->SelectedMissionNumber, 3);
  EXPECT_EQ(screen_->Text_StartMessage->GetText(), MissionCV::Description(3));
  EXPECT_EQ(Setting::MissionFailNumber, -1);
  EXPECT_EQ(manager_->Text_StartHP->GetText(), std::to_string(MissionCV::GetMission(3).hp));
  EXPECT_EQ(TimesLogged("Mission_Start_3"), 1);
  EXPECT_EQ(TimesLogged("Mission_Cancel_3"), 0);
  // Both the popup's and the screen's entries are gone. In the game scene a press on an empty
  // stack would open the exit popup, so the key is also blocked.
  EXPECT_TRUE(back_->DIC_BACKBTN.empty());
  EXPECT_TRUE(back_->IsBlockButton);
  // The camera is back on the drill at once.
  const platform::Vector3 cam = CameraAt();
  EXPECT_NEAR(cam.x, kDrillAt.x, 1e-4f);
  EXPECT_NEAR(cam.y, kDrillAt.y + camManager_->charToYPos, 1e-4f);

  // The key stays held until the run start takes over.
  RunSeconds(1.0);
  EXPECT_TRUE(back_->IsBlockButton);
}

TEST_F(MissionUITest, CancelByButtonOrBackKeyLogsOnceAndKeepsTheList) {
  struct Case {
    const char* name;
    bool byBackKey;
  };
  for (const Case c : {Case{"cancel button", false}, Case{"back key", true}}) {
    SCOPED_TRACE(c.name);
    // The events of the first case would otherwise be counted again in the second, where exactly
    // one cancel is expected.
    platform::AnalyticsService::ClearRecentEvents();
    OpenScreen();
    Settle();
    Tile(2).OpenMission();
    ASSERT_NE(LastPopup(), nullptr);
    RunSeconds(1.0);  // the key rests after the popup's push
    if (c.byBackKey) {
      // The key reaches the popup's Cancel through the stack, so both ways must end in the same
      // single answer.
      PressBack();
    } else {
      LastPopup()->Cancel();
      RunFrames(2);
    }
    RunSeconds(1.0);
    EXPECT_EQ(TimesLogged("Mission_Cancel_2"), 1);
    EXPECT_EQ(TimesLogged("Mission_Start_2"), 0);
    EXPECT_EQ(PopupCount(), 0);
    EXPECT_TRUE(ListShown());
    EXPECT_FALSE(StartPanelShown());
    EXPECT_TRUE(ui_->missionUI->GetGameObject().ActiveSelf());
    EXPECT_EQ(StackMethods(), std::vector<std::string>{"ExitToMain"});
    // The screen is still open and its entry still on the stack. Without this the next opening
    // would start on top of a leftover ExitToMain.
    back_->Clear();
  }
}

TEST_F(MissionUITest, MissionStartRunsTheConfirmedMissionAndClosesTheScreen) {
  OpenScreen();
  Settle();
  Tile(3).OpenMission();
  LastPopup()->Ok();
  RunFrames(1);

  // Starts the mission that Ok stored in SelectedMissionNumber. The screen counts missions from 1
  // and the game manager from 0, so mission 3 becomes index 2.
  screen_->MissionStart();
  EXPECT_TRUE(manager_->IsMissionMode);
  EXPECT_EQ(manager_->SelectedMissionIndex, 2);
  EXPECT_EQ(manager_->gameMode, MissionCV::GetMission(3).mode);
  EXPECT_FALSE(screen_->GetGameObject().ActiveSelf());
  EXPECT_FALSE(ui_->startUI->GetGameObject().ActiveSelf());
}

TEST_F(MissionUITest, AfterAFailedMissionTheSceneOpensOnItsConfirmation) {
  struct Case {
    const char* name;
    bool ok;
  };
  for (const Case c : {Case{"cancel", false}, Case{"ok during the slide", true}}) {
    SCOPED_TRACE(c.name);
    Setting::MissionFailNumber = 2;
    // Reads the failed mission's number and opens the screen instead of the start screen, with the
    // confirmation popup already there before a frame has run.
    ui_->InitializeUI(0);
    EXPECT_TRUE(screen_->GetGameObject().ActiveSelf());
    EXPECT_FALSE(ui_->startUI->GetGameObject().ActiveSelf());
    Popup_Message* popup = LastPopup();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->Text_Title->GetText(), MissionCV::Title(2));

    if (c.ok) {
      // Answers while the list is still sliding in. The end of that slide normally frees the back
      // key, but here the key must stay held for the start of the run.
      popup->Ok();
    } else {
      popup->Cancel();
    }
    RunSeconds(1.0);
    EXPECT_EQ(ListShown(), !c.ok);
    EXPECT_EQ(StartPanelShown(), c.ok);
    // After Ok the entry slide's end must not free the key.
    EXPECT_EQ(back_->IsBlockButton, c.ok);
    // Cancel keeps the failed mission's number, while Ok uses it up.
    EXPECT_EQ(Setting::MissionFailNumber, c.ok ? -1 : 2);
    back_->Clear();
  }
}

// [SECTION] Entry and exit

TEST_F(MissionUITest, TheEntryLaysOutForTheSafeAreaSlidesInAndPansTheCamera) {
  constexpr float kHeightPx = 1920.0f;
  constexpr float kSafeBottomPx = 90.0f;
  constexpr float kSafeTopPx = 1810.0f;
  platform::Screen::SetSize(1080, static_cast<int>(kHeightPx));
  // Leaves 90 pixels free at the bottom and 110 at the top, so a layout that ignored either edge
  // would give other positions.
  platform::Screen::SetSafeArea({0.0f, kSafeBottomPx, 1080.0f, kSafeTopPx - kSafeBottomPx});
  RunFrames(1);
  const float canvasHeight = ui_->Tf_Canvas->GetComponent<platform::RectTransform>()->Size().y;
  // The canvas keeps a width of 720 units, so its height here is 720 x 1920 / 1080 = 1280.
  ASSERT_NEAR(canvasHeight, 720.0f * kHeightPx / 1080.0f, 0.01f);
  // Noted before the opening, because the height the pan ends at is worked out from it.
  const platform::Vector3 cameraBefore = CameraAt();

  OpenScreen();
  // Turns pixels into canvas units, 2/3 here. The title then lies at 2/3 x (1810 - 1200) = 406.67,
  // the list's top 180 below it at 226.67, and the list's height is 226.67 + 580 = 806.67.
  const float k = canvasHeight / kHeightPx;
  const float half = kHeightPx / 2.0f;
  const float titleY = k * (kSafeTopPx - 1.25f * half);
  const float listTop = titleY - 180.0f;
  const float listHeight = listTop - k * (kSafeBottomPx - half);
  EXPECT_NEAR(screen_->Tf_Title->GetTransform().LocalPosition().y, titleY, 0.01f);
  EXPECT_NEAR(screen_->scrollView->GetTransform().LocalPosition().y, listTop - listHeight / 2.0f, 0.01f);
  const platform::Vector2 viewSize = screen_->scrollView->GetComponent<platform::RectTransform>()->Size();
  EXPECT_NEAR(viewSize.y, listHeight, 0.01f);
  EXPECT_FLOAT_EQ(viewSize.x, 600.0f);
  // The content follows the view's new top edge and keeps its scroll.
  const platform::GameObject& content = screen_->scrollView->GetTransform().GetChild(0)->GetGameObject();
  EXPECT_NEAR(content.GetComponent<platform::RectTransform>()->AnchoredPosition().y, kScrolledDown, 0.01f);
  // The view's top edge is half its height above its centre, and the scroll adds 120: 403.33 + 120
  // = 523.33.
  EXPECT_NEAR(content.GetTransform().LocalPosition().y, listHeight / 2.0f + kScrolledDown, 0.01f);

  EXPECT_FLOAT_EQ(screen_->Go_ListItem->GetTransform().LocalPosition().y, -kHeightPx);
  EXPECT_TRUE(ListShown());
  EXPECT_TRUE(screen_->Go_BackBtn->ActiveSelf());
  EXPECT_FALSE(StartPanelShown());
  // Held while the list slides, though ExitToMain is already on the stack, so the screen cannot be
  // left halfway in.
  EXPECT_TRUE(back_->IsBlockButton);
  EXPECT_EQ(StackMethods(), std::vector<std::string>{"ExitToMain"});
  EXPECT_EQ(TimesLogged("Mission_Enter"), 1);

  // Stops partway through the slide, where the list must lie between its start and its resting
  // place with the key still held.
  RunSeconds(0.25);
  const float midY = screen_->Go_ListItem->GetTransform().LocalPosition().y;
  EXPECT_GT(midY, -kHeightPx);
  EXPECT_LT(midY, 0.0f);
  EXPECT_TRUE(back_->IsBlockButton);

  RunSeconds(0.35);
  EXPECT_FLOAT_EQ(screen_->Go_ListItem->GetTransform().LocalPosition().y, 0.0f);
  EXPECT_FALSE(back_->IsBlockButton);
  // The share of the half height that the safe area gives up at the top: (960 - 905) / 960, about
  // 0.057.
  const float rate = (half - kSafeTopPx / 2.0f) / half;
  const platform::Vector3 cameraAfter = CameraAt();
  EXPECT_NEAR(cameraAfter.x, 0.0f, 1e-4f);
  EXPECT_NEAR(cameraAfter.y, rate * cameraBefore.y * 0.5f + 3.44f, 1e-4f);
  EXPECT_NEAR(cameraAfter.z, -10.0f, 1e-4f);
}

TEST_F(MissionUITest, TheSlidesStartAndEndWithTheListWhollyBelowTheScreen) {
  struct Case {
    const char* name;
    int widthPx;
    int heightPx;
  };
  // Fewer pixels than canvas units, as many, and more.
  for (const Case c : {Case{"small window", 450, 800}, Case{"phone", 720, 1280}, Case{"big phone", 1080, 1920}}) {
    SCOPED_TRACE(c.name);
    platform::Screen::SetSize(c.widthPx, c.heightPx);
    platform::Screen::SetSafeArea({0.0f, 0.0f, static_cast<float>(c.widthPx), static_cast<float>(c.heightPx)});
    RunFrames(1);
    const auto listBelowScreen = [this] {
      // The rectangle is in screen pixels counted from the bottom, so a top edge at 0 means wholly
      // out of view. Half a pixel is allowed for rounding.
      return screen_->Go_ListItem->GetComponent<platform::RectTransform>()->ScreenRect().YMax() <= 0.5f;
    };
    OpenScreen();
    EXPECT_TRUE(listBelowScreen()) << "entry";
    Settle();
    EXPECT_FALSE(listBelowScreen());
    screen_->ExitToMain();
    // Looks just before the slide's end. At most one percent of the height, 8 pixels of 800, may
    // still show, so the list has to slide out and not vanish when the screen hides.
    RunSeconds(MissionUI::kSlideSec - 0.05);
    EXPECT_TRUE(screen_->GetGameObject().ActiveSelf());
    EXPECT_LT(screen_->Go_ListItem->GetComponent<platform::RectTransform>()->ScreenRect().YMax(),
              static_cast<float>(c.heightPx) * 0.01f)
        << "the list is all but gone just before the screen hides";
    Settle();
    EXPECT_FALSE(screen_->GetGameObject().ActiveSelf());
    EXPECT_TRUE(listBelowScreen()) << "exit";
    back_->Clear();
  }
}

TEST_F(MissionUITest, ExitToMainSlidesOutThenShowsTheStartScreen) {
  // An entry below the screen's own, to show that leaving takes off ExitToMain and nothing else.
  back_->Add(ui_->startUI.Get(), "Underneath");
  OpenScreen();
  Settle();
  ASSERT_EQ(StackMethods(), (std::vector<std::string>{"Underneath", "ExitToMain"}));

  // The key finds ExitToMain on top of the stack and so begins the same exit as a direct call.
  PressBack();
  RunSeconds(0.2);
  EXPECT_TRUE(screen_->GetGameObject().ActiveSelf());
  EXPECT_FALSE(ui_->startUI->GetGameObject().ActiveSelf());
  const float midY = screen_->Go_ListItem->GetTransform().LocalPosition().y;
  EXPECT_LT(midY, 0.0f);
  EXPECT_GT(midY, -static_cast<float>(platform::Screen::Height()));
  EXPECT_TRUE(back_->IsBlockButton);
  EXPECT_EQ(StackMethods(), std::vector<std::string>{"Underneath"});

  // A second press during the slide leaves the stack alone, and a tile pressed on the
  // leaving list opens nothing.
  screen_->ExitToMain();
  EXPECT_EQ(StackMethods(), std::vector<std::string>{"Underneath"});
  Tile(2).OpenMission();
  EXPECT_EQ(PopupCount(), 0);
  EXPECT_EQ(TimesLogged("Mission_Select_2"), 0);

  // The slide is over by now: the start screen takes the place of the mission screen, the key is
  // free again, and the list rests at the bottom, ready to slide in.
  RunSeconds(0.4);
  EXPECT_FALSE(screen_->GetGameObject().ActiveSelf());
  EXPECT_TRUE(ui_->startUI->GetGameObject().ActiveSelf());
  EXPECT_FLOAT_EQ(screen_->Go_ListItem->GetTransform().LocalPosition().y,
                  -static_cast<float>(platform::Screen::Height()));
  EXPECT_FALSE(back_->IsBlockButton);
  const platform::Vector3 cam = CameraAt();
  EXPECT_NEAR(cam.y, kDrillAt.y + camManager_->charToYPos, 1e-4f);

  // The screen opens again as new.
  OpenScreen();
  Settle();
  EXPECT_EQ(StackMethods(), (std::vector<std::string>{"Underneath", "ExitToMain"}));
  EXPECT_FLOAT_EQ(screen_->Go_ListItem->GetTransform().LocalPosition().y, 0.0f);
}

}  // namespace
}  // namespace deepdrill
