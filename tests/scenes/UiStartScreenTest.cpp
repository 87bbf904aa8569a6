// The start screen's missions and skins buttons as the game scene builds them: beside the
// start button on one row, captioned and badged on a phone, a pad and a notched phone in
// both languages; each badge on its own button, shown when there is news behind it; and
// each button opening its screen.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UiLayoutCheck.h"
#include "UiSceneFixture.h"
#include "platform/LocalizedText.h"
#include "ui/MissionUI.h"
#include "ui/SkinUI.h"
#include "ui/StartUI.h"

namespace deepdrill {
namespace {

using platform::Localization;
using platform::Rect;

// Drives the start screen built over a prepared record and checks where its two side buttons
// stand, when their badges show and what a press opens. The record is filled before
// InitializeUI(0) shows the screen, because the badges are judged against it. One table of button,
// caption term and badge member feeds both the layout test and the badge test. The press test goes
// to each screen and back in one run, so the later steps depend on the earlier ones.
Rect ScreenRectOf(const platform::GameObject& object) {
  return object.GetComponent<platform::RectTransform>()->ScreenRect();
}

// A record with one open mission not yet won and coins enough for the cheapest skin.
void RecordNews(DigGameManager& manager) {
  manager.data.Missions = std::vector<TORVEXMission>{{1, false}};
  manager.data.SetLastAddedMission(platform::Clock::CorrectedNow());
  // Exactly the cheapest price, not one coin more, so the badge tests also prove that a balance
  // equal to the price counts as news.
  manager.data.Coin = manager.BestCheapSkinPrice();
}

struct SideButton {
  const char* button;
  const char* term;
  // A pointer to member, so this constant table can name a badge before a StartUI exists; each
  // test applies it to the one it built.
  platform::Ref<platform::GameObject> StartUI::*badge;
};
// The order matters: the layout test expects entry 0 to the left of the start button and entry 1
// to the right.
const SideButton kSideButtons[] = {
    {"GoMissionModeUI", "UI_Label_Missions", &StartUI::Go_NotClearMissionAlert},
    {"GoSkinSelectUI", "UI_Label_Skins", &StartUI::Go_NewSkinAlert},
};

class StartScreenButtonsTest : public test::UiSceneFixture, public ::testing::WithParamInterface<test::ScreenCase> {
 protected:
  // Sets the screen and language before anything is built, and leaves the building to the test,
  // which must fill the record first.
  void SetUp() override {
    UiSceneFixture::SetUp();
    test::UseScreen(GetParam());
    ASSERT_TRUE(Localization::SetCurrentLanguage(GetParam().language));
  }
};

INSTANTIATE_TEST_SUITE_P(Screens, StartScreenButtonsTest, ::testing::ValuesIn(test::kLayoutScreens),
                         [](const ::testing::TestParamInfo<test::ScreenCase>& instance) { return std::string(instance.param.name); });

TEST_P(StartScreenButtonsTest, BothButtonsStandBesideStartWithTheirCaptionsAndBadges) {
  manager_ = MakeIdleManager();
  RecordNews(*manager_);
  // Built as BuildUi does, over this record.
  manager_->IsGame = true;
  {
    platform::Engine::BuildScope scope(GetEngine());
    Make("ResolutionManager")->AddComponent<ResolutionManager>()->BaseRevision = {720.0f, 1280.0f};
    ui_ = BuildGameUi();
  }
  RunFrames(1);
  ui_->InitializeUI(0);
  RunFrames(2);
  Draw();

  const Rect start = ScreenRectOf(*platform::Find("GameStart"));
  for (const SideButton& side : kSideButtons) {
    const platform::GameObject* button = platform::Find(side.button);
    ASSERT_NE(button, nullptr) << side.button;
    const Rect rect = ScreenRectOf(*button);
    EXPECT_FALSE(test::RectsOverlap(rect, start)) << side.button;
    EXPECT_NEAR(rect.Center().y, start.Center().y, 1.0f) << side.button << " shares the start button's row";
    const platform::Text* caption = nullptr;
    for (const platform::Text* label : button->GetComponentsInChildren<platform::Text>()) {
      const auto* binding = label->GetGameObject().GetComponent<platform::LocalizedText>();
      // Matched by term rather than by text, so the caption is found in either language; with no
      // match it stays null for ExpectShows.
      if (binding != nullptr && binding->term == side.term) caption = label;
    }
    ExpectShows(caption, Localization::Term(side.term), side.button);

    // The badge sits on its own button's top right corner, drawn over it.
    const platform::GameObject* badge = (ui_->startUI.Get()->*side.badge).Get();
    ASSERT_NE(badge, nullptr) << side.button;
    EXPECT_TRUE(badge->ActiveInHierarchy()) << side.button;
    EXPECT_TRUE(badge->GetTransform().IsChildOf(button->GetTransform())) << side.button;
    const Rect dot = ScreenRectOf(*badge);
    // The rect's x and y are its lower left corner, so the badge may stick out above and to the
    // right.
    EXPECT_TRUE(rect.Contains({dot.x, dot.y})) << side.button;
    EXPECT_GT(dot.Center().x, rect.Center().x) << side.button;
    EXPECT_GT(dot.Center().y, rect.Center().y) << side.button;
  }
  // Comparing left edges is enough, since the loop has already shown that neither button overlaps
  // the start button on their shared row.
  EXPECT_LT(ScreenRectOf(*platform::Find(kSideButtons[0].button)).x, start.x) << "missions on the left";
  EXPECT_GT(ScreenRectOf(*platform::Find(kSideButtons[1].button)).x, start.x) << "skins on the right";
  test::ExpectLaidOut(ui_->startUI->GetGameObject(), "start screen with badges");
}

class StartScreenPressTest : public test::UiSceneFixture {};

TEST_F(StartScreenPressTest, BadgesShowOnlyWithNewsBehindTheirButton) {
  for (const bool news : {false, true}) {
    manager_ = MakeIdleManager();
    if (news) RecordNews(*manager_);
    {
      platform::Engine::BuildScope scope(GetEngine());
      ui_ = BuildGameUi();
    }
    RunFrames(1);
    ui_->InitializeUI(0);
    for (const SideButton& side : kSideButtons) {
      EXPECT_EQ((ui_->startUI.Get()->*side.badge)->ActiveInHierarchy(), news) << side.button << " news " << news;
    }
    // Each round removes its own UI and manager, so the round with news starts from newly built
    // ones.
    platform::Destroy(&ui_->GetGameObject());
    platform::Destroy(&manager_->GetGameObject());
    RunFrames(1);
  }
}

TEST_F(StartScreenPressTest, EachButtonOpensItsScreen) {
  StartServices();
  BuildUi();
  RecordNews(*manager_);
  ui_->InitializeUI(0);
  RunFrames(1);

  TapObject("GoMissionModeUI");
  EXPECT_TRUE(ui_->missionUI->GetGameObject().ActiveInHierarchy());
  EXPECT_FALSE(ui_->startUI->GetGameObject().ActiveInHierarchy());
  // Lets the slide finish, with 0.2 seconds to spare, before the next press.
  RunSeconds(MissionUI::kSlideSec + 0.2);
  TapObject("Go_BackBtn");
  RunSeconds(MissionUI::kSlideSec + 0.2);
  ASSERT_TRUE(ui_->startUI->GetGameObject().ActiveInHierarchy());

  ASSERT_TRUE(ui_->startUI->Go_NewSkinAlert->ActiveInHierarchy());
  TapObject("GoSkinSelectUI");
  EXPECT_TRUE(ui_->skinUI->GetGameObject().ActiveInHierarchy());
  EXPECT_FALSE(ui_->startUI->GetGameObject().ActiveInHierarchy());
  TapObject("ExitToMain");
  ASSERT_TRUE(ui_->startUI->GetGameObject().ActiveInHierarchy());
  // Nothing was bought, so the coins still cover the cheapest skin; the visit alone puts the badge
  // out.
  EXPECT_FALSE(ui_->startUI->Go_NewSkinAlert->ActiveInHierarchy()) << "seen once this visit";
}

}  // namespace
}  // namespace deepdrill
