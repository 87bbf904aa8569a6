// The start screen: the level label with the carried score, the best score and where its
// icon sits, the skin and mission badges, and the tint and title of the background.

#include "ui/StartUI.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ScreensFixture.h"
#include "catalogue/SkinCV.h"
#include "game/TORVEXMission.h"
#include "game/TORVEXSkin.h"
#include "platform/Image.h"
#include "platform/Localization.h"

namespace deepdrill {
namespace {

// Holds the start screen alone, without a UIManager or the shop. Tests change the manager's
// record, call Initialize() and read the labels and active flags.
class StartUITest : public test::ScreensFixture {
 protected:
  void SetUp() override {
    ScreensFixture::SetUp();
    manager_ = MakeIdleManager();
    platform::Engine::BuildScope scope(GetEngine());
    platform::GameObject* canvas = MakeCanvas();
    platform::GameObject* screen = MakeRect("StartUI", canvas);
    ui_ = screen->AddComponent<StartUI>();
    ui_->Text_BestScore = MakeText("Text_BestScore", screen, {0.0f, 300.0f});
    ui_->BestScoreIcon = MakeRect("BestScoreIcon", screen, {0.0f, 300.0f})->AddComponent<platform::Image>();
    ui_->Text_Level_Score = MakeText("Text_Level_Score", screen);
    ui_->Go_NewSkinAlert = MakeRect("Go_NewSkinAlert", screen);
    ui_->Go_NotClearMissionAlert = MakeRect("Go_NotClearMissionAlert", screen);
    // Three titles, so a test can see one shown and the others hidden; the index matches the first
    // argument of SetBGSkin.
    for (int i = 0; i < 3; ++i) ui_->Titles.emplace_back(MakeRect("Title" + std::to_string(i), screen));
  }
  platform::GameObject& Icon() const { return ui_->BestScoreIcon->GetGameObject(); }
  // The local position, in the same parent as the score label, so the two x values can be compared
  // directly.
  float IconX() const { return Icon().GetTransform().LocalPosition().x; }

  DigGameManager* manager_ = nullptr;
  StartUI* ui_ = nullptr;
};

TEST_F(StartUITest, TheLevelLabelNamesTheNextLevelAndAnyCarriedScoreInTheLanguageChosen) {
  struct Case {
    int stage;
    int savedScore;
    const char* english;
    const char* korean;
  };
  // Stage counts from 0 and the label from 1, so stage 3 reads Level 4. The score in brackets
  // appears only above zero, which is why -5 gives a bare Level 10.
  const Case cases[] = {
      {0, 0, "Level 1", "레벨 1"},
      {3, 1234, "Level 4 (1,234)", "레벨 4 (1,234)"},
      {9, -5, "Level 10", "레벨 10"},
      {0, 7, "Level 1 (7)", "레벨 1 (7)"},
  };
  for (const Case& c : cases) {
    // The previous case ended in Korean, so each one has to switch back first.
    ASSERT_TRUE(platform::Localization::SetCurrentLanguage("English"));
    manager_->data.Stage = c.stage;
    manager_->data.SavedScore = c.savedScore;
    ui_->Initialize(0);
    EXPECT_EQ(ui_->Text_Level_Score->GetText(), c.english);
    // Switched in the options over the start screen: the label follows at once.
    ASSERT_TRUE(platform::Localization::SetCurrentLanguage("Korean"));
    // Initialize() has not been called since the switch, so the label must have updated itself on
    // the language change.
    EXPECT_EQ(ui_->Text_Level_Score->GetText(), c.korean);
    ui_->Initialize(0);
    EXPECT_EQ(ui_->Text_Level_Score->GetText(), c.korean) << "and so does the next start screen";
  }
}

TEST_F(StartUITest, NoBestScoreEmptiesTheLabelAndHidesTheIcon) {
  for (int best : {0, -3}) {
    // The old text and the visible icon are set up so that Initialize() has to clear both; a
    // screen that merely skipped them would fail.
    ui_->Text_BestScore->SetText("stale");
    Icon().SetActive(true);
    manager_->data.BestScore = best;
    ui_->Initialize(best);
    EXPECT_EQ(ui_->Text_BestScore->GetText(), "") << best;
    EXPECT_FALSE(Icon().ActiveSelf()) << best;
  }
}

TEST_F(StartUITest, TheBestScoreIconHugsTheNumberButStopsAtItsBound) {
  struct Case {
    int best;
    float textX;
    const char* shown;
    bool atBound;
  };
  // Hugging puts the icon at the text's x, less half its width, less 65. For the 7 at -30 that is
  // -95 before the width, so any text wider than 10 passes the bound of -100; at 40 it would take
  // more than 150.
  const Case cases[] = {
      {7, -30.0f, "7", true},  // a short number far left: hugging would pass the bound
      {123456789, 150.0f, "123,456,789", false},
      {5000, 40.0f, "5,000", false},
  };
  for (const Case& c : cases) {
    Icon().SetActive(false);
    ui_->Text_BestScore->GetTransform().SetLocalPosition({c.textX, 300.0f, 0.0f});
    manager_->data.BestScore = c.best;
    ui_->Initialize(c.best);
    EXPECT_EQ(ui_->Text_BestScore->GetText(), c.shown);
    EXPECT_TRUE(Icon().ActiveSelf()) << c.shown;
    const float hug = c.textX - ui_->Text_BestScore->PreferredWidth() * 0.5f - 65.0f;
    // Checks the case itself: should the font's widths change, this shows that a number no longer
    // falls on the side of the bound it was chosen for.
    EXPECT_EQ(hug < -100.0f, c.atBound) << c.shown;
    EXPECT_FLOAT_EQ(IconX(), c.atBound ? -100.0f : hug) << c.shown;
    EXPECT_FLOAT_EQ(Icon().GetTransform().LocalPosition().y, 300.0f) << c.shown;
  }
}

TEST_F(StartUITest, TheSkinBadgeShowsOnceTheCoinsPayForTheCheapestUnownedSkin) {
  const int price = manager_->BestCheapSkinPrice();
  ASSERT_LT(price, DigGameManager::kNoSkinPrice);
  // One coin short, the exact price and some to spare: the badge must appear at equality, not only
  // above it.
  for (const auto& [coins, shown] : std::vector<std::pair<int, bool>>{{price - 1, false}, {price, true}, {price + 50, true}}) {
    manager_->data.Coin = coins;
    ui_->Initialize(0);
    EXPECT_EQ(ui_->Go_NewSkinAlert->ActiveSelf(), shown) << coins << " coins";
  }
}

TEST_F(StartUITest, TheSkinBadgeNeverShowsWithEveryPricedSkinOwned) {
  manager_->data.skinList.clear();
  for (int i = 0; i < SkinCV::SkinFullCount; ++i) manager_->data.skinList.push_back({i, TORVEXSkinState::NotEquip});
  // Far more coins than needed, so a hidden badge can only come from there being nothing left to
  // buy.
  manager_->data.Coin = 5'000'000;
  ui_->Go_NewSkinAlert->SetActive(true);
  ui_->Initialize(0);
  EXPECT_FALSE(ui_->Go_NewSkinAlert->ActiveSelf());
}

TEST_F(StartUITest, TheMissionBadgeShowsWhileAnUnlockedMissionIsNotCleared) {
  struct Case {
    const char* name;
    // Having no list at all is a state of its own, meaning no missions are unlocked yet, and must
    // not count as an open one.
    std::optional<std::vector<TORVEXMission>> missions;
    bool shown;
  };
  const Case cases[] = {
      {"none unlocked", std::nullopt, false},
      {"one open", std::vector<TORVEXMission>{{1, true}, {2, false}}, true},
      {"all cleared", std::vector<TORVEXMission>{{1, true}, {2, true}}, false},
  };
  for (const Case& c : cases) {
    manager_->data.Missions = c.missions;
    // Starts at the opposite of the expected state, so Initialize() has to set the badge in both
    // directions.
    ui_->Go_NotClearMissionAlert->SetActive(!c.shown);
    ui_->Initialize(0);
    EXPECT_EQ(ui_->Go_NotClearMissionAlert->ActiveSelf(), c.shown) << c.name;
  }
}

TEST_F(StartUITest, VisitingTheShopTakesTheSkinBadgeAwayForTheRestOfTheLoad) {
  // The exact price makes the badge show first, and the coins stay the same afterwards, so only
  // the visit can have removed it.
  manager_->data.Coin = manager_->BestCheapSkinPrice();
  ui_->Initialize(0);
  ASSERT_TRUE(ui_->Go_NewSkinAlert->ActiveSelf());
  ui_->GoSkinSelectUI();
  EXPECT_FALSE(ui_->Go_NewSkinAlert->ActiveSelf());
  ui_->GetGameObject().SetActive(true);  // back from the shop: shown again, not re-initialised
  EXPECT_FALSE(ui_->Go_NewSkinAlert->ActiveSelf());
}

TEST_F(StartUITest, TheBackgroundShowsItsTitleAloneAndTintsTheScoreLabels) {
  const platform::Color tint{0.9f, 0.3f, 0.1f, 1.0f};
  ui_->SetBGSkin(1, tint);
  std::vector<bool> shown;
  for (const auto& title : ui_->Titles) shown.push_back(title->ActiveSelf());
  EXPECT_EQ(shown, (std::vector<bool>{false, true, false}));
  EXPECT_EQ(ui_->Text_BestScore->GetColor(), tint);
  EXPECT_EQ(ui_->Text_Level_Score->GetColor(), tint);
  EXPECT_EQ(ui_->BestScoreIcon->GetColor(), tint);

  // A second call must also hide the title chosen before, not just show the new one.
  ui_->SetBGSkin(2, tint);
  EXPECT_FALSE(ui_->Titles[1]->ActiveSelf());
  EXPECT_TRUE(ui_->Titles[2]->ActiveSelf());
}

}  // namespace
}  // namespace deepdrill
