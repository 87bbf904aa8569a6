// The mission screen as the game scene builds it: every field of the screen, its rows and
// tiles set, the tiles in mission order under the screen, hidden until opened; the tiles,
// the start panel and the back button pressed as the player presses them; and the list
// and the start panel laid out on a phone, a pad and a notched phone in both languages.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "UiLayoutCheck.h"
#include "UiSceneFixture.h"
#include "catalogue/MissionCV.h"
#include "platform/Button.h"
#include "platform/EventSystem.h"
#include "platform/Graphic.h"
#include "platform/LocalizedText.h"
#include "platform/RectMask.h"
#include "platform/ScrollRect.h"
#include "scenes/UiMissionScreen.h"
#include "ui/MissionUI.h"
#include "ui/Popup_Message.h"
#include "ui/StartUI.h"

namespace deepdrill {
namespace {

using platform::Localization;
using platform::Rect;

// Mission 1 won, mission 2 open, mission 3 the next to open: every look a tile has.
void RecordTwoOpenMissions(DigGameManager& manager) {
  manager.data.Missions = std::vector<TORVEXMission>{{1, true}, {2, false}};
  manager.data.SetLastAddedMission(platform::Clock::CorrectedNow());
}

std::vector<MissionUIItem*> TilesInOrder(const MissionUI& mission) {
  std::vector<MissionUIItem*> tiles;
  for (const auto& row : mission.containers) {
    if (row == nullptr) continue;
    for (const auto* item : {&row->item1, &row->item2, &row->item3}) tiles.push_back(item->Get());
  }
  return tiles;
}

Rect ScreenRectOf(const platform::GameObject& object) {
  return object.GetComponent<platform::RectTransform>()->ScreenRect();
}

class MissionScreenTest : public test::UiSceneFixture {
 protected:
  void SetUp() override {
    UiSceneFixture::SetUp();
    BuildUi();
    mission_ = ui_->missionUI.Get();
    ASSERT_NE(mission_, nullptr);
  }
  // Opens the screen and lets its slide end.
  void Open() {
    ui_->CreateMissionUI();
    RunSeconds(MissionUI::kSlideSec + 0.2);
  }
  MissionUI* mission_ = nullptr;
};

// [SECTION] What is built

TEST_F(MissionScreenTest, EveryFieldIsSetAndTheScreenWaitsHidden) {
  EXPECT_FALSE(mission_->GetGameObject().ActiveInHierarchy());
  EXPECT_FALSE(mission_->Go_StartItem->ActiveSelf()) << "the list shows first";
  for (const auto& [name, set] : {std::pair{"Go_ListItem", static_cast<bool>(mission_->Go_ListItem)},
                                  std::pair{"Go_StartItem", static_cast<bool>(mission_->Go_StartItem)},
                                  std::pair{"Go_BackBtn", static_cast<bool>(mission_->Go_BackBtn)},
                                  std::pair{"Text_StartMessage", static_cast<bool>(mission_->Text_StartMessage)},
                                  std::pair{"Tf_Title", static_cast<bool>(mission_->Tf_Title)},
                                  std::pair{"scrollView", static_cast<bool>(mission_->scrollView)}}) {
    EXPECT_TRUE(set) << name;
  }
  // The title and the back button belong to the list that slides; the message to the panel.
  for (const platform::GameObject* part : {mission_->Tf_Title.Get(), mission_->Go_BackBtn.Get(), mission_->scrollView.Get()}) {
    EXPECT_NE(part->GetTransform().Parent(), nullptr);
    EXPECT_TRUE(part->GetTransform().IsChildOf(mission_->Go_ListItem->GetTransform())) << part->Name();
  }
  EXPECT_TRUE(mission_->Text_StartMessage->GetTransform().IsChildOf(mission_->Go_StartItem->GetTransform()));
  EXPECT_EQ(mission_->Tf_Title->GetComponentInChildren<platform::LocalizedText>(true)->term, "UI_Label_MissionListTitle");

  auto* scroll = mission_->scrollView->GetComponent<platform::ScrollRect>();
  ASSERT_NE(scroll, nullptr);
  EXPECT_NE(mission_->scrollView->GetComponent<platform::RectMask>(), nullptr);
  ASSERT_TRUE(scroll->content);
  EXPECT_TRUE(scroll->content->GetTransform().IsChildOf(mission_->scrollView->GetTransform()));

  // Four bands, each its own colour, and the two text colours apart.
  ASSERT_EQ(mission_->levelColors.size(), 4u);
  std::set<std::tuple<float, float, float>> bands;
  for (const platform::Color c : mission_->levelColors) bands.insert({c.r, c.g, c.b});
  EXPECT_EQ(bands.size(), 4u);
  EXPECT_NE(mission_->textColor1, mission_->textColor2);

  ASSERT_EQ(static_cast<int>(mission_->containers.size()), kMissionRowCount);
  for (const MissionUIItem* tile : TilesInOrder(*mission_)) {
    ASSERT_NE(tile, nullptr);
    const std::string what = tile->GetGameObject().Name();
    EXPECT_TRUE(tile->Text_Number && tile->Text_Day && tile->Text_NextOpenTimeCounter && tile->Go_ClearCheck &&
                tile->Go_NotClearCheck && tile->titleBack && tile->defaultBack)
        << what;
    EXPECT_FALSE(tile->IsExist) << what;
    // The scroll view carries the tiles, and each finds its screen above it.
    EXPECT_TRUE(tile->GetTransform().IsChildOf(scroll->content->GetTransform())) << what;
    EXPECT_EQ(tile->GetGameObject().GetComponentInParent<MissionUI>(), mission_) << what;
    ASSERT_NE(tile->Text_Day->GetGameObject().GetComponent<platform::LocalizedText>(), nullptr) << what;
    EXPECT_EQ(tile->Text_Day->GetGameObject().GetComponent<platform::LocalizedText>()->term, "UI_Label_Day") << what;
  }
}

TEST_F(MissionScreenTest, RowsRunTopToBottomAndTilesLeftToRightInMissionOrder) {
  Open();
  const std::vector<MissionUIItem*> tiles = TilesInOrder(*mission_);
  ASSERT_EQ(static_cast<int>(tiles.size()), MissionCV::FullCount);
  for (int i = 0; i < MissionCV::FullCount; ++i) {
    const MissionUIItem& tile = *tiles[static_cast<std::size_t>(i)];
    const std::string what = "mission " + std::to_string(i + 1);
    EXPECT_EQ(tile.MyIndex, i) << what;
    EXPECT_EQ(tile.GetGameObject().Name(), "OpenMission" + std::to_string(i + 1)) << what;
    EXPECT_EQ(tile.Text_Number->text, std::to_string(i + 1)) << what;
    if (i == 0) continue;
    const Rect here = ScreenRectOf(tile.GetGameObject());
    const Rect before = ScreenRectOf(tiles[static_cast<std::size_t>(i - 1)]->GetGameObject());
    EXPECT_FALSE(test::RectsOverlap(here, before)) << what;
    if (i % kMissionTilesPerRow == 0) {
      EXPECT_LT(here.YMax(), before.y) << what << " starts a row below the one before";
    } else {
      EXPECT_GT(here.x, before.XMax() - 1.0f) << what << " stands right of the one before";
      EXPECT_NEAR(here.Center().y, before.Center().y, 0.5f) << what;
    }
  }
  // The rows stand in the same order as the screen's containers.
  for (std::size_t row = 1; row < mission_->containers.size(); ++row) {
    EXPECT_LT(ScreenRectOf(mission_->containers[row]->GetGameObject()).YMax(),
              ScreenRectOf(mission_->containers[row - 1]->GetGameObject()).y)
        << "row " << row + 1;
  }
}

// [SECTION] Presses

TEST_F(MissionScreenTest, ATilePressConfirmsAndThePanelPressStartsTheRun) {
  StartServices();
  RecordTwoOpenMissions(*manager_);
  Open();

  // A locked tile keeps the list as it is.
  TapObject("OpenMission3");
  RunFrames(1);
  EXPECT_EQ(platform::FindObjectOfType<Popup_Message>(), nullptr);

  TapObject("OpenMission2");
  RunFrames(1);
  const Popup_Message* popup = platform::FindObjectOfType<Popup_Message>();
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(popup->Text_Title->text, MissionCV::Title(2));
  TapObject("Ok");
  RunFrames(1);
  Draw();
  EXPECT_TRUE(mission_->Go_StartItem->ActiveInHierarchy());
  EXPECT_FALSE(mission_->Go_ListItem->ActiveInHierarchy());
  ExpectShows(mission_->Text_StartMessage, MissionCV::Description(2), "start message");

  // The description card is part of the panel: a press on it starts the run.
  TapObject("Text_StartMessage");
  EXPECT_FALSE(mission_->GetGameObject().ActiveInHierarchy()) << "the run takes the screen's place";
  EXPECT_TRUE(manager_->IsMissionMode);
}

TEST_F(MissionScreenTest, TheBackButtonReturnsToTheStartScreen) {
  Open();
  EXPECT_FALSE(ui_->startUI->GetGameObject().ActiveInHierarchy());
  TapObject("Go_BackBtn");
  RunSeconds(MissionUI::kSlideSec + 0.2);
  EXPECT_FALSE(mission_->GetGameObject().ActiveInHierarchy());
  EXPECT_TRUE(ui_->startUI->GetGameObject().ActiveInHierarchy());
}

TEST_F(MissionScreenTest, AListPulledUpShowsTheLastRow) {
  Open();
  const platform::GameObject& last = mission_->containers.back()->item3->GetGameObject();
  const Rect view = ScreenRectOf(*mission_->scrollView);
  EXPECT_LT(ScreenRectOf(last).YMax(), view.y) << "the last row waits below the view";
  mission_->scrollView->GetComponent<platform::ScrollRect>()->SetVerticalNormalizedPosition(0.0f);
  RunFrames(1);
  EXPECT_TRUE(test::RectWithin(ScreenRectOf(last), view, 1.0f));
}

// [SECTION] Layout on every screen

class MissionScreenLayoutTest : public test::UiSceneFixture, public ::testing::WithParamInterface<test::ScreenCase> {
 protected:
  void SetUp() override {
    UiSceneFixture::SetUp();
    test::UseScreen(GetParam());
    ASSERT_TRUE(Localization::SetCurrentLanguage(GetParam().language));
    BuildUi();
    StartServices();
    RecordTwoOpenMissions(*manager_);
    ui_->CreateMissionUI();
    RunSeconds(MissionUI::kSlideSec + 0.2);
    mission_ = ui_->missionUI.Get();
  }
  MissionUI* mission_ = nullptr;
};

INSTANTIATE_TEST_SUITE_P(Screens, MissionScreenLayoutTest, ::testing::ValuesIn(test::kLayoutScreens),
                         [](const ::testing::TestParamInfo<test::ScreenCase>& instance) { return std::string(instance.param.name); });

TEST_P(MissionScreenLayoutTest, TheListShowsTheFirstRowsBelowTheTitle) {
  Draw();
  const std::vector<MissionUIItem*> tiles = TilesInOrder(*mission_);
  ASSERT_EQ(static_cast<int>(tiles.size()), MissionCV::FullCount);
  // The first row stands whole at the top of the view, under the title and the back button.
  const Rect view = ScreenRectOf(*mission_->scrollView);
  const Rect title = ScreenRectOf(*mission_->Tf_Title);
  EXPECT_LT(view.YMax(), title.y);
  EXPECT_LT(view.YMax(), ScreenRectOf(*mission_->Go_BackBtn).y);
  EXPECT_FALSE(test::RectsOverlap(title, ScreenRectOf(*mission_->Go_BackBtn)));
  for (int i = 0; i < kMissionTilesPerRow; ++i) {
    const MissionUIItem& tile = *tiles[static_cast<std::size_t>(i)];
    EXPECT_TRUE(test::RectWithin(ScreenRectOf(tile.GetGameObject()), view, 0.5f)) << tile.GetGameObject().Name();
    ExpectShows(tile.Text_Number, std::to_string(i + 1), tile.GetGameObject().Name() + " number");
    ExpectShows(tile.Text_Day, Localization::Term("UI_Label_Day"), tile.GetGameObject().Name() + " day");
  }
  ExpectShows(mission_->Tf_Title->GetComponentInChildren<platform::Text>(), Localization::Term("UI_Label_MissionListTitle"),
              "title");
  // The won, the open and the next mission each wear their mark; the next counts down.
  EXPECT_TRUE(tiles[0]->Go_ClearCheck->ActiveInHierarchy());
  EXPECT_TRUE(tiles[1]->Go_NotClearCheck->ActiveInHierarchy());
  EXPECT_FALSE(tiles[2]->Text_NextOpenTimeCounter->text.empty());
  ExpectShows(tiles[2]->Text_NextOpenTimeCounter, tiles[2]->Text_NextOpenTimeCounter->text, "countdown");
  const Rect counter = tiles[2]->Text_NextOpenTimeCounter->Rect().ScreenRect();
  EXPECT_TRUE(test::RectWithin(counter, ScreenRectOf(tiles[2]->GetGameObject()), 0.5f));
  test::ExpectLaidOut(mission_->GetGameObject(), "list");

  // Scrolled to its end, every label of the last rows still fits its place.
  mission_->scrollView->GetComponent<platform::ScrollRect>()->SetVerticalNormalizedPosition(0.0f);
  RunFrames(1);
  Draw();
  ExpectShows(tiles.back()->Text_Number, std::to_string(MissionCV::FullCount), "last tile");
  test::ExpectLaidOut(mission_->GetGameObject(), "list at its end");
}

TEST_P(MissionScreenLayoutTest, TheStartPanelHoldsTheLongestDescription) {
  int longest = 1;
  for (int number = 1; number <= MissionCV::FullCount; ++number) {
    if (MissionCV::Description(number).size() > MissionCV::Description(longest).size()) longest = number;
  }
  manager_->data.Missions = std::vector<TORVEXMission>(static_cast<std::size_t>(longest));
  for (int i = 0; i < longest; ++i) (*manager_->data.Missions)[static_cast<std::size_t>(i)] = {i + 1, false};
  mission_->OpenMissionStartUI(longest);
  RunFrames(1);
  TapObject("Ok");
  RunFrames(2);
  Draw();
  ExpectShows(mission_->Text_StartMessage, MissionCV::Description(longest), "description");
  const platform::Text* caption = platform::Find("StartButton")->GetComponentInChildren<platform::Text>();
  ExpectShows(caption, Localization::Term("UI_Label_MissionStart"), "start caption");
  // The panel itself takes the press, wherever the player taps and whatever part of it is
  // drawn there.
  const platform::Button* press = mission_->Go_StartItem->GetComponent<platform::Button>();
  ASSERT_NE(press, nullptr);
  const Rect screen{0.0f, 0.0f, static_cast<float>(platform::Screen::Width()), static_cast<float>(platform::Screen::Height())};
  const Rect card = mission_->Text_StartMessage->GetTransform().Parent()->GetGameObject().GetComponent<platform::RectTransform>()->ScreenRect();
  for (const platform::Vector2 at : {screen.Center(), caption->Rect().ScreenRect().Center(),
                                     mission_->Text_StartMessage->Rect().ScreenRect().Center(),
                                     platform::Vector2{card.x + 4.0f, card.YMax() - 4.0f}, platform::Vector2{2.0f, 2.0f},
                                     platform::Vector2{screen.XMax() - 2.0f, screen.YMax() - 2.0f}}) {
    const platform::GameObject* hit = platform::EventSystem::TopmostAt(at);
    ASSERT_NE(hit, nullptr) << at.x << "," << at.y;
    EXPECT_EQ(hit->GetComponentInParent<platform::Button>(), press) << hit->Name();
  }
  for (const platform::Graphic* part : mission_->Go_StartItem->GetComponentsInChildren<platform::Graphic>(true)) {
    EXPECT_EQ(part->GetGameObject().GetComponentInParent<platform::Button>(), press) << part->GetGameObject().Name();
  }
  test::ExpectLaidOut(*mission_->Go_StartItem, "start panel");
}

}  // namespace
}  // namespace deepdrill
