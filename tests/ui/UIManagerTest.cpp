// The UI manager: the screens it switches at scene start and around a run, the popups it
// makes under one parent, the level-clear overlay with its bonus-video offer and the way
// out to a fresh game scene, the mission message, the burst and the fade to and from black.
//
// Index
//   [SECTION] Fixture
//   [SECTION] Screens
//   [SECTION] Popups
//   [SECTION] Level clear
//   [SECTION] Mission message, burst, fade

#include "ui/UIManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ScreensFixture.h"
#include "catalogue/SkinCV.h"
#include "game/GameFiles.h"
#include "platform/Button.h"
#include "platform/Localization.h"
#include "platform/ParticleSystem.h"
#include "platform/SceneManager.h"
#include "ui/BackButtonManager.h"
#include "ui/Popup_GetSkin.h"
#include "ui/Popup_Message.h"

namespace deepdrill {
namespace {

// [SECTION] Fixture

// Every popup template lands somewhere odd on its own; creation must put it in place.
constexpr platform::Vector3 kTemplateAt{55.0f, -40.0f, 0.0f};
constexpr platform::Vector3 kTemplateScale{2.0f, 2.0f, 1.0f};

// The label is captured by value, so the template stays valid after this function returns. It
// leaves the root off centre and at double size, so a popup that creation fails to reset shows up
// in the placement test.
platform::Template PlainPopup(std::string label) {
  return [label](platform::GameObject& root) {
    root.SetName(label);
    root.GetTransform().SetLocalPosition(kTemplateAt);
    root.GetTransform().SetLocalScale(kTemplateScale);
  };
}

// Builds a small hand-wired canvas around one UIManager. The tests change manager_->data to feed
// it and read the wired objects to see what it did.
class UIManagerTest : public test::ScreensFixture {
 protected:
  // The base fixture comes first, then the terms and the language, because the tests compare
  // English wording such as "Level 3".
  void SetUp() override {
    ScreensFixture::SetUp();
    ASSERT_TRUE(LoadGameTerms());
    ASSERT_TRUE(platform::Localization::SetCurrentLanguage("English"));
    manager_ = MakeIdleManager();
    // Scene 1 is registered as a counter, so a test can tell one way out from two by the number of
    // loads.
    platform::SceneManager::Register(1, [this] { ++gameSceneLoads_; });

    // The scope lasts until SetUp returns, so the wiring below is done inside it. The first test
    // depends on that order: "authored" is written well after AddComponent, yet the text must read
    // empty by the time a test starts.
    platform::Engine::BuildScope scope(GetEngine());
    platform::GameObject* canvas = MakeCanvas();
    ui_ = Make("UIManager")->AddComponent<UIManager>();
    ui_->Tf_Canvas = canvas;

    platform::GameObject* start = MakeRect("StartUI", canvas);
    ui_->startUI = start->AddComponent<StartUI>();
    ui_->startUI->Text_Level_Score = MakeText("Text_Level_Score", start, {0.0f, 500.0f});

    platform::GameObject* hud = MakeRect("GameUI", canvas);
    ui_->gameUI = hud->AddComponent<GameUI>();
    ui_->gameUI->Text_CurLevel = MakeText("Text_CurLevel", hud, {0.0f, 560.0f});

    ui_->missionUI = MakeRect("MissionUI", canvas)->AddComponent<MissionUI>();
    ui_->skinUI = MakeRect("SkinUI", canvas)->AddComponent<SkinUI>();

    platform::GameObject* result = MakeRect("ResultUI", canvas);
    ui_->retryUI = result->AddComponent<ResultUI>();
    ui_->retryUI->Text_CurScore = MakeText("Text_CurScore", result, {0.0f, -560.0f});

    ui_->Text_GameClear = MakeText("Text_GameClear", canvas, {0.0f, 300.0f});
    // Gives the message a text that the manager has to clear; an empty label would pass the first
    // test without any work.
    ui_->Text_GameClear->SetText("authored");

    platform::GameObject* catcher = MakeRect("SceneResetAllaroundBtn", canvas, {}, {720.0f, 1280.0f});
    catcher->AddComponent<platform::Image>();
    ui_->SceneResetAllaroundBtn = catcher->AddComponent<platform::Button>();
    // Wired by hand to the same method that tests also call directly, so a tap and a direct call
    // share one guard against leaving twice.
    ui_->SceneResetAllaroundBtn->onClick = [ui = ui_] { ui->GoFirstScene(); };

    // Kept in a field because the tap message moves between this panel and the bonus button, and
    // tests compare its parent with this one.
    bonusParent_ = MakeRect("BonusPanel", canvas);
    // The starting place matters to the offer test: x 30 must survive, while y 400 must be
    // replaced.
    platform::GameObject* bonus = MakeRect("GetBonusRewardBtn", bonusParent_, {30.0f, 400.0f}, {200.0f, 80.0f});
    ui_->GetBonusRewardBtn = bonus->AddComponent<platform::Button>();
    ui_->Text_BonusCount = MakeText("Text_BonusCount", bonus);
    ui_->Go_TapToContinueMsg = MakeRect("Go_TapToContinueMsg", bonusParent_, {0.0f, -100.0f});

    ui_->Tf_BannerBack = MakeRect("Tf_BannerBack", canvas);
    ui_->Tf_PopupParent = MakeRect("Tf_PopupParent", canvas);
    // One child is already there, so a popup added as the last child can be told from one added as
    // the first, and LastPopup always has an index to read.
    MakeRect("EarlierPopup", ui_->Tf_PopupParent.Get());

    platform::GameObject* burst = Make("Particle_Firecracker", canvas);
    ui_->Particle_Firecracker = burst->AddComponent<platform::ParticleSystem>();
    // A nested system, there to prove that playing the burst reaches its children too.
    Make("Sparks", burst)->AddComponent<platform::ParticleSystem>();

    platform::GameObject* cover = MakeRect("black", canvas, {}, {720.0f, 1280.0f});
    ui_->black = cover->AddComponent<platform::Image>();

    // The template builds its own texts and wires them on the new root, so two popups made from it
    // do not share labels.
    ui_->messagePopupPrefab = [](platform::GameObject& root) {
      PlainPopup("MessagePopup")(root);
      auto* popup = root.AddComponent<Popup_Message>();
      popup->Text_Title = platform::Engine::Current().CreateGameObject("Title", &root.GetTransform())
                              ->AddComponent<platform::Text>();
      popup->Text_Description = platform::Engine::Current().CreateGameObject("Description", &root.GetTransform())
                                    ->AddComponent<platform::Text>();
    };
    ui_->getSkinPopupPrefab = [](platform::GameObject& root) {
      PlainPopup("GetSkinPopup")(root);
      auto* popup = root.AddComponent<Popup_GetSkin>();
      popup->Text_Description = platform::Engine::Current().CreateGameObject("Description", &root.GetTransform())
                                    ->AddComponent<platform::Text>();
    };
    // These two carry no popup script, so tests can check only their name, place and number.
    ui_->optionPopupPrefab = PlainPopup("OptionPopup");
    ui_->starRatePopupPrefab = PlainPopup("StarRatePopup");
  }

  static bool Shown(const platform::GameObject* go) { return go->ActiveSelf(); }
  // Refs may point at a game object or at a component. A component is asked for its object first,
  // which is why the two branches must be chosen at compile time.
  template <class T>
  static bool Shown(const platform::Ref<T>& ref) {
    if constexpr (std::is_same_v<T, platform::GameObject>) {
      return ref->ActiveSelf();
    } else {
      return ref->GetGameObject().ActiveSelf();
    }
  }
  platform::Transform& Popups() const { return ui_->Tf_PopupParent->GetTransform(); }
  // Valid only while the parent has a child; EarlierPopup sees to that. With one popup made, the
  // count is 2 and index 1 is returned.
  platform::GameObject& LastPopup() const { return Popups().GetChild(Popups().ChildCount() - 1)->GetGameObject(); }
  platform::Transform* TapMessageParent() const { return ui_->Go_TapToContinueMsg->GetTransform().Parent(); }
  // Finds the catcher by the name given in SetUp, so the two strings have to change together.
  void TapAnywhere() { TapObject("SceneResetAllaroundBtn"); }

  DigGameManager* manager_ = nullptr;
  UIManager* ui_ = nullptr;
  platform::GameObject* bonusParent_ = nullptr;
  int gameSceneLoads_ = 0;
};

// No call is made on the manager here, so whatever is checked was done by its becoming active.
TEST_F(UIManagerTest, BecomingActiveClearsTheMessageAndHidesTheBurstAndTheCover) {
  EXPECT_EQ(ui_->Text_GameClear->GetText(), "");
  EXPECT_FALSE(Shown(ui_->Text_GameClear));
  EXPECT_FALSE(Shown(ui_->Particle_Firecracker));
  EXPECT_FALSE(Shown(ui_->black));
}

// [SECTION] Screens

TEST_F(UIManagerTest, TheSceneStartShowsTheFilledStartScreenAndNothingOfARun) {
  // Both screens start in the opposite state to the expected one, so InitializeUI has to switch
  // both.
  ui_->gameUI->GetGameObject().SetActive(true);
  ui_->startUI->GetGameObject().SetActive(false);
  // The stage is counted from zero and shown from one: 2 gives "Level 3".
  manager_->data.Stage = 2;
  ui_->InitializeUI(0);
  EXPECT_TRUE(Shown(ui_->startUI));
  EXPECT_EQ(ui_->startUI->Text_Level_Score->GetText(), "Level 3");
  EXPECT_FALSE(Shown(ui_->gameUI));
  EXPECT_FALSE(Shown(ui_->GetBonusRewardBtn));
  EXPECT_FALSE(Shown(ui_->SceneResetAllaroundBtn));
  EXPECT_FALSE(Shown(ui_->Text_GameClear));
  EXPECT_FALSE(Shown(ui_->Tf_BannerBack));
}

TEST_F(UIManagerTest, TheMissionScreenAndTheShopEachTakeThePlaceOfTheStartScreen) {
  // Opened beforehand so that the checks after InitializeUI prove it closes them.
  ui_->missionUI->GetGameObject().SetActive(true);
  ui_->skinUI->GetGameObject().SetActive(true);
  ui_->InitializeUI(0);
  EXPECT_FALSE(Shown(ui_->missionUI));
  EXPECT_FALSE(Shown(ui_->skinUI));

  ui_->CreateMissionUI();
  EXPECT_TRUE(Shown(ui_->missionUI));
  EXPECT_FALSE(Shown(ui_->startUI));
  // The start screen is brought back by its own call before the mission screen closes; this test
  // does not show that closing alone would do it.
  ui_->OpenStartUI();
  ui_->CloseMissionUI();
  EXPECT_FALSE(Shown(ui_->missionUI));
  EXPECT_TRUE(Shown(ui_->startUI));

  ui_->CreateSkinUI();
  EXPECT_TRUE(Shown(ui_->skinUI));
  EXPECT_FALSE(Shown(ui_->startUI));
  EXPECT_TRUE(ui_->skinUI->DoProcessing) << "the shop was not initialised";
  ui_->CloseSkinUI();
  EXPECT_FALSE(Shown(ui_->skinUI));
}

TEST_F(UIManagerTest, TheHudAndResultScreenOpenFilledAndTheHudHidesAndComesBack) {
  ui_->InitializeUI(0);
  // The third argument is a zero-based level, so 2 reads "3" on the HUD; the fourth, 80, becomes
  // the full distance.
  ui_->OpenGameUI(false, 20, 2, 80.0f, 0, CurMissionUIType::none, "");
  EXPECT_TRUE(Shown(ui_->gameUI));
  EXPECT_EQ(ui_->gameUI->Text_CurLevel->GetText(), "3");
  EXPECT_FLOAT_EQ(ui_->gameUI->fullDistance, 80.0f);

  // True hides and false shows again. The result screen is opened in between, while the HUD is
  // hidden.
  ui_->HideGameUI(true);
  EXPECT_FALSE(Shown(ui_->gameUI));
  ui_->CreateResultUI(1234, 5000, [](RetryType) {});
  EXPECT_TRUE(Shown(ui_->retryUI));
  EXPECT_EQ(ui_->retryUI->Text_CurScore->GetText(), "1,234");
  ui_->HideGameUI(false);
  EXPECT_TRUE(Shown(ui_->gameUI));
  ui_->CloseGameUI();
  EXPECT_FALSE(Shown(ui_->gameUI));

  ui_->startUI->GetGameObject().SetActive(false);
  // A marker text: refilling the screen would overwrite it with a level label.
  ui_->startUI->Text_Level_Score->SetText("kept");
  ui_->OpenStartUI();
  EXPECT_TRUE(Shown(ui_->startUI));
  EXPECT_EQ(ui_->startUI->Text_Level_Score->GetText(), "kept") << "shown again, not filled again";
}

// [SECTION] Popups

TEST_F(UIManagerTest, EveryPopupIsANewLastChildOfTheParentInPlace) {
  struct Case {
    const char* name;
    std::function<void(UIManager&)> create;
  };
  const Case cases[] = {
      {"MessagePopup", [](UIManager& ui) { ui.CreateConfirmPopup("t", "m", "ok", "", {}, false); }},
      {"OptionPopup", [](UIManager& ui) { ui.CreateOptionPopup(); }},
      {"GetSkinPopup", [](UIManager& ui) { ui.CreateGetSkinPopup(3); }},
      {"StarRatePopup", [](UIManager& ui) { ui.CreateStarRatePopup(); }},
  };
  for (const Case& c : cases) {
    // Counted afresh on each pass because the popups are not closed: the parent goes from 1 child
    // to 5 over the four cases.
    const int before = Popups().ChildCount();
    c.create(*ui_);
    ASSERT_EQ(Popups().ChildCount(), before + 1) << c.name;
    platform::GameObject& popup = LastPopup();
    EXPECT_EQ(popup.Name(), c.name);
    // The template left the root at (55, -40) with scale 2, so zero and one can only come from
    // creation.
    EXPECT_EQ(popup.GetTransform().LocalPosition(), platform::Vector3{}) << c.name;
    EXPECT_EQ(popup.GetTransform().LocalScale(), (platform::Vector3{1.0f, 1.0f, 1.0f})) << c.name;
  }
}

TEST_F(UIManagerTest, AConfirmPopupIsHandedItsTextsAndReturned) {
  std::vector<bool> answers;
  Popup_Message* popup =
      ui_->CreateConfirmPopup("Title", "Message", "Ok", "", [&](bool ok) { answers.push_back(ok); }, false);
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(&popup->GetGameObject(), &LastPopup());
  EXPECT_EQ(popup->Text_Title->GetText(), "Title");
  EXPECT_EQ(popup->Text_Description->GetText(), "Message");
  popup->Ok();
  // Comparing the whole list checks both the answer and that it came exactly once.
  EXPECT_EQ(answers, std::vector<bool>{true});
}

TEST_F(UIManagerTest, AGetSkinPopupIsToldItsSkin) {
  ui_->CreateGetSkinPopup(4);
  auto* popup = LastPopup().GetComponent<Popup_GetSkin>();
  ASSERT_NE(popup, nullptr);
  const std::string name = SkinCV::GetName(4);
  // An empty name would be found in any text, at position 0, and the check below would then prove
  // nothing.
  ASSERT_FALSE(name.empty());
  EXPECT_NE(popup->Text_Description->GetText().find(name), std::string::npos) << popup->Text_Description->GetText();
}

TEST_F(UIManagerTest, TheStarRatePopupComesOnlyOnTheFirstAskOfADay) {
  const int before = Popups().ChildCount();
  ui_->CreateStarRatePopup();
  // The second ask falls on the same day and must add nothing, so the count stays at one more than
  // before.
  ui_->CreateStarRatePopup();
  EXPECT_EQ(Popups().ChildCount(), before + 1);
  // Moving the clock to another day lets one more popup through.
  SetNow(At(3, 15, 12));
  ui_->CreateStarRatePopup();
  EXPECT_EQ(Popups().ChildCount(), before + 2);
}

// [SECTION] Level clear

TEST_F(UIManagerTest, WithoutAVideoTheLevelClearShowsItsMessageAndATapLeavesOnce) {
  // Hides the overlay's parts first, so the level clear has to show them itself. The services are
  // not started in this test, and the bonus button stays hidden.
  ui_->InitializeUI(0);
  ui_->LevelClearMessage("Level 1 Clear!");
  EXPECT_TRUE(Shown(ui_->SceneResetAllaroundBtn));
  EXPECT_TRUE(Shown(ui_->Text_GameClear));
  EXPECT_EQ(ui_->Text_GameClear->GetText(), "Level 1 Clear!");
  EXPECT_FALSE(Shown(ui_->GetBonusRewardBtn));
  EXPECT_TRUE(Shown(ui_->Go_TapToContinueMsg));
  EXPECT_EQ(TapMessageParent(), &bonusParent_->GetTransform()) << "back beside the hidden button";
  EXPECT_FALSE(ui_->IsBlockToExit);

  TapAnywhere();
  // The tap sets the block at once, before the fade has ended. That is what makes the direct call
  // below a no-op and keeps the load count at 1.
  EXPECT_TRUE(ui_->IsBlockToExit);
  EXPECT_TRUE(Shown(ui_->black)) << "the way out fades to black";
  ui_->GoFirstScene();
  RunSeconds(1.0);
  EXPECT_EQ(gameSceneLoads_, 1);
}

TEST_F(UIManagerTest, TheBonusLabelCountsTheClearCoinAndTheBonus) {
  ui_->LevelClearMessage("");
  // One coin for the clear plus the bonus of 2 that a watched video pays makes 3.
  EXPECT_EQ(ui_->Text_BonusCount->GetText(), "x3");
}

TEST_F(UIManagerTest, AVideoOfferHoldsTheWayOutForTwoAndAHalfSecondsThenOpensItAndTheBackKey) {
  StartServices();
  auto* back = Make("BackButtonManager")->AddComponent<BackButtonManager>();
  RunFrames(1);
  // Blocked on purpose, so the later check proves that the end of the hold releases the key.
  back->BlockBackButton(true);
  ui_->InitializeUI(0);
  ui_->LevelClearMessage("Level 1 Clear!");

  EXPECT_TRUE(Shown(ui_->GetBonusRewardBtn));
  EXPECT_FALSE(Shown(ui_->Go_TapToContinueMsg));
  EXPECT_EQ(TapMessageParent(), &ui_->GetBonusRewardBtn->GetTransform()) << "rides on the button";
  const platform::Vector3 at = ui_->GetBonusRewardBtn->GetTransform().LocalPosition();
  EXPECT_FLOAT_EQ(at.x, 30.0f);
  // The height is placed from the screen: 1280 * -0.2 = -256. Only y changes; x keeps its authored
  // 30.
  EXPECT_FLOAT_EQ(at.y, 1280.0f * -0.2f);
  EXPECT_TRUE(ui_->IsBlockToExit);

  // The tap lands at 2.3 s and the checks run at 2.4 s, both inside the hold; the next 0.2 s
  // carries the clock to 2.6 s, just past it.
  RunSeconds(2.3);
  TapAnywhere();
  RunSeconds(0.1);
  EXPECT_FALSE(Shown(ui_->black)) << "a tap within 2.5 s does nothing";
  EXPECT_TRUE(back->DIC_BACKBTN.empty());

  RunSeconds(0.2);
  EXPECT_FALSE(ui_->IsBlockToExit);
  EXPECT_TRUE(Shown(ui_->Go_TapToContinueMsg));
  EXPECT_FALSE(back->IsBlockButton);
  ASSERT_EQ(back->DIC_BACKBTN.size(), 1u);
  EXPECT_EQ(back->DIC_BACKBTN.at(0).script.Get(), ui_);
  // The back key holds its target by method name, so renaming GoFirstScene means changing this
  // string as well.
  EXPECT_EQ(back->DIC_BACKBTN.at(0).method, "GoFirstScene");

  TapAnywhere();
  EXPECT_TRUE(Shown(ui_->black));
  ui_->GoFirstScene();
  RunSeconds(1.0);
  EXPECT_EQ(gameSceneLoads_, 1) << "later taps are ignored";
}

TEST_F(UIManagerTest, AWatchedBonusVideoPaysTheBonusAndShowsTheWayOut) {
  StartServices();
  RunFrames(1);
  manager_->data.Coin = 5;
  ui_->LevelClearMessage("Level 1 Clear!");
  ui_->ShowVideo();
  EXPECT_FALSE(Shown(ui_->GetBonusRewardBtn));
  // The message must leave the button before it is hidden, or it would vanish with it. Shown reads
  // only the object's own flag, so the parent is checked separately.
  EXPECT_EQ(TapMessageParent(), &bonusParent_->GetTransform());
  ASSERT_TRUE(platform::RewardedAds::IsShowing());
  CloseAd(true);
  EXPECT_EQ(manager_->data.Coin, 5 + 2);
  // The test runs no time of its own after the ad closes: a paid reward opens the way out without
  // waiting for the 2.5 s hold.
  EXPECT_TRUE(Shown(ui_->Go_TapToContinueMsg));
}

TEST_F(UIManagerTest, ASkippedBonusVideoPaysNothingAndTheWayOutStillOpens) {
  StartServices();
  RunFrames(1);
  manager_->data.Coin = 5;
  ui_->LevelClearMessage("Level 1 Clear!");
  ui_->ShowVideo();
  CloseAd(false);
  EXPECT_EQ(manager_->data.Coin, 5);
  EXPECT_FALSE(Shown(ui_->Go_TapToContinueMsg)) << "still waiting for the hold to end";
  // A skipped video does not shorten the hold, so the message appears only once 2.5 s have gone
  // by.
  RunSeconds(2.6);
  EXPECT_TRUE(Shown(ui_->Go_TapToContinueMsg));
  TapAnywhere();
  RunSeconds(1.0);
  EXPECT_EQ(gameSceneLoads_, 1);
}

// [SECTION] Mission message, burst, fade

TEST_F(UIManagerTest, AMissionMessageShowsForItsTimeThenCallsBackOnce) {
  int calls = 0;
  ui_->MissionClearMessageEffect("Mission Complete!", [&] { ++calls; }, 2.0f);
  EXPECT_TRUE(Shown(ui_->Text_GameClear));
  EXPECT_EQ(ui_->Text_GameClear->GetText(), "Mission Complete!");
  // The label was authored at y 300, so 128 shows that the effect places it itself.
  EXPECT_EQ(ui_->Text_GameClear->GetTransform().LocalPosition(), (platform::Vector3{0.0f, 128.0f, 0.0f}));
  // Checked at 1.9 s and 2.1 s, on either side of the 2 s duration; the further 3 s catch a
  // callback that repeats.
  RunSeconds(1.9);
  EXPECT_EQ(calls, 0);
  EXPECT_TRUE(Shown(ui_->Text_GameClear));
  RunSeconds(0.2);
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(Shown(ui_->Text_GameClear));
  EXPECT_EQ(ui_->Text_GameClear->GetText(), "");
  RunSeconds(3.0);
  EXPECT_EQ(calls, 1);
}

TEST_F(UIManagerTest, TheFirecrackerShowsAndPlaysWithItsChildren) {
  ui_->PlayFirecracker();
  EXPECT_TRUE(Shown(ui_->Particle_Firecracker));
  EXPECT_TRUE(ui_->Particle_Firecracker->IsPlaying());
  // Child 0 is the Sparks system made in SetUp.
  auto* sparks = ui_->Particle_Firecracker->GetTransform().GetChild(0)->GetGameObject().GetComponent<platform::ParticleSystem>();
  EXPECT_TRUE(sparks->IsPlaying());
}

TEST_F(UIManagerTest, AFadeRunsOnGameTimeEndsWithTheCoverInItsStateAndCompletesOnce) {
  struct Case {
    bool fadeIn;
    bool coverAtEnd;
  };
  // Both cases run on the same cover. The fade in leaves it shown, and the fade out then has to
  // start from full alpha and hide it.
  for (const Case c : {Case{true, true}, Case{false, false}}) {
    SCOPED_TRACE(c.fadeIn ? "fade in" : "fade out");
    int completions = 0;
    ui_->DoBlackScene(c.fadeIn, 0.25f, [&] { ++completions; });
    EXPECT_TRUE(Shown(ui_->black));
    EXPECT_FLOAT_EQ(ui_->black->GetColor().a, c.fadeIn ? 0.0f : 1.0f);
    EXPECT_EQ(ui_->black->GetColor().r, 0.0f);

    RunSeconds(0.1);
    // At 0.1 s of 0.25 s the alpha should be near 0.4 fading in and near 0.6 fading out. The wide
    // bounds fit both and leave room for frame steps.
    const float alpha = ui_->black->GetColor().a;
    EXPECT_GT(alpha, 0.2f);
    EXPECT_LT(alpha, 0.8f);
    EXPECT_EQ(completions, 0);

    // 0.3 s in total is past the 0.25 s length, so the fade must be over; the later 0.5 s shows
    // that completion does not come again.
    RunSeconds(0.2);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(Shown(ui_->black), c.coverAtEnd);
    RunSeconds(0.5);
    EXPECT_EQ(completions, 1);
  }
}

TEST_F(UIManagerTest, AFadeKeepsTheAlphaOfItsLastStep) {
  // 0.26 s is not a whole number of frames, so the last step falls short of the end.
  ui_->DoBlackScene(true, 0.26f, {});
  RunSeconds(0.5);
  EXPECT_TRUE(Shown(ui_->black));
  // The alpha is not snapped to 1 at the end. A last step at 0.25 s, for example, would leave 0.25
  // / 0.26, about 0.96, and the bounds keep 1 out.
  EXPECT_GT(ui_->black->GetColor().a, 0.9f);
  EXPECT_LT(ui_->black->GetColor().a, 0.99f);
}

TEST_F(UIManagerTest, AFadeWithoutCompletionRunsAndANewFadeLeavesARunningOneGoing) {
  // An empty completion must be accepted. This fade is also still running when the next one
  // starts.
  ui_->DoBlackScene(false, 0.25f, {});
  int first = 0, second = 0;
  ui_->DoBlackScene(true, 0.5f, [&] { ++first; });
  RunSeconds(0.1);
  // Starts at 0.1 s and ends near 0.35 s, while the first counted fade runs on to 0.5 s. At 0.4 s
  // only the second has completed; at 0.6 s both have, so the newer fade did not cancel the older
  // one.
  ui_->DoBlackScene(false, 0.25f, [&] { ++second; });
  RunSeconds(0.3);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1);
  RunSeconds(0.2);
  EXPECT_EQ(first, 1);
}

}  // namespace
}  // namespace deepdrill
