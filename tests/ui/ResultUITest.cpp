// The result screen after a death: scores and banners, the one revive offer of a run by
// video or revive item, the hold on giving up while the offer is fresh, and the music
// around the video.
//
// Index
//   [SECTION] Fixture
//   [SECTION] Scores
//   [SECTION] Giving up and the offer
//   [SECTION] Revive items
//   [SECTION] Video revive

#include "ui/ResultUI.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ScreensFixture.h"
#include "game/DigGameManager.h"
#include "services/KavrunIAPListener.h"
#include "ui/BackButtonManager.h"

namespace deepdrill {
namespace {

// [SECTION] Fixture

constexpr platform::Vector3 kPurchaseBtnAt{-120.0f, -200.0f, 0.0f};

// Builds the result screen by hand, with its references filled in as a scene would, next to an
// idle manager whose record holds the stock of revive items. Tests call the button methods
// directly and read the outcome from answers_, which gathers what the screen reports through its
// callback.
class ResultUITest : public test::ScreensFixture {
 protected:
  // The screen is left active here, since hiding is the work of its own first frame. Tests that
  // start the services run frames while doing so, so the screen may already be hidden by the time
  // FirstFrame is called.
  void SetUp() override {
    ScreensFixture::SetUp();
    manager_ = MakeIdleManager();
    platform::Engine::BuildScope scope(GetEngine());
    platform::GameObject* canvas = MakeCanvas();
    platform::GameObject* screen = MakeRect("ResultUI", canvas, {}, {720.0f, 1280.0f});
    ui_ = screen->AddComponent<ResultUI>();
    ui_->Tf_ScoreBoard = MakeRect("Tf_ScoreBoard", screen);
    ui_->Text_CurScore = MakeText("Text_CurScore", screen, {0.0f, 200.0f});
    ui_->Go_NewBestMessage = MakeRect("Go_NewBestMessage", screen);
    ui_->Go_ScoreMessage = MakeRect("Go_ScoreMessage", screen);
    ui_->Tf_BestScoreIcon = MakeRect("Tf_BestScoreIcon", screen, {0.0f, 100.0f});
    ui_->Text_BestScore = MakeText("Text_BestScore", screen, {0.0f, 100.0f});
    ui_->Tf_PurchseBtn = MakeRect("Tf_PurchseBtn", screen, {kPurchaseBtnAt.x, kPurchaseBtnAt.y});
    ui_->Text_ReviveItemCount = MakeText("Text_ReviveItemCount", ui_->Tf_PurchseBtn.Get());
    ui_->Text_Buy = MakeText("Text_Buy", ui_->Tf_PurchseBtn.Get());
    // The caption for an empty stock. Tests compare against it to see whether the screen
    // relabelled the button to "Use".
    ui_->Text_Buy->SetText("Buy");
    ui_->Go_AdvertiseBtn = MakeRect("Go_AdvertiseBtn", screen, {150.0f, -300.0f});
    ui_->Go_Taptocontinue = MakeRect("Go_Taptocontinue", screen, {0.0f, -500.0f});
  }

  // The screen's first frame, as in the scene: it hides itself.
  void FirstFrame() { RunFrames(1); }
  // A death: the caller shows the screen, then fills it.
  void Die(int score = 120, int best = 300) {
    // Activation comes before Initialize, in the order the game's caller uses. The screen's first
    // frame must already be over, because it would hide the screen again.
    ui_->GetGameObject().SetActive(true);
    // Answers pile up across the deaths of one test, so a second death is checked against the
    // whole list, not just its last entry.
    ui_->Initialize(score, best, [this](RetryType answer) { answers_.push_back(answer); });
  }
  bool Shown() const { return ui_->GetGameObject().ActiveSelf(); }
  static bool Shown(const platform::Ref<platform::GameObject>& go) { return go->ActiveSelf(); }

  DigGameManager* manager_ = nullptr;
  ResultUI* ui_ = nullptr;
  // Empty means the screen has not decided yet; a press that is ignored leaves it unchanged.
  std::vector<RetryType> answers_;
};

// The remembered place is a world position, not the local one given to MakeRect. It is taken
// before any offer can move the button to the middle, and later tests compare against it.
TEST_F(ResultUITest, TheFirstFrameRemembersTheReviveItemButtonAndHidesTheScreen) {
  const platform::Vector3 authored = ui_->Tf_PurchseBtn->GetTransform().Position();
  ASSERT_TRUE(Shown());
  FirstFrame();
  EXPECT_FALSE(Shown());
  EXPECT_EQ(ui_->purchaseBtnDefaultPos, authored);
}

// [SECTION] Scores

TEST_F(ResultUITest, ATieWithTheBestCountsAsANewBest) {
  FirstFrame();
  struct Case {
    int score;
    int best;
    bool newBest;
    const char* scoreText;
    const char* bestText;
  };
  const Case cases[] = {
      {300, 300, true, "300", "300"},
      {1500, 1500, true, "1,500", "1,500"},
      {120, 4321, false, "120", "4,321"},
      {0, 0, true, "0", "0"},
  };
  for (const Case& c : cases) {
    // The same screen is filled again for each case without being closed, so both banners must be
    // switched each time. The third case follows two new bests and fails if the new-best banner is
    // only ever turned on.
    Die(c.score, c.best);
    EXPECT_EQ(ui_->Text_CurScore->GetText(), c.scoreText);
    EXPECT_EQ(ui_->Text_BestScore->GetText(), c.bestText);
    EXPECT_EQ(Shown(ui_->Go_NewBestMessage), c.newBest) << c.score << "/" << c.best;
    EXPECT_EQ(Shown(ui_->Go_ScoreMessage), !c.newBest) << c.score << "/" << c.best;
  }
}

// The icon's x is the text's centre less half the text's width less 35, but not below -55. A text
// at -40 gives -75 before its width is even counted, so the bound applies. A text at 260 gives 225
// less half its width, which stays above the bound for the nine-digit number.
TEST_F(ResultUITest, TheBestScoreIconHugsTheNumberButStopsAtItsBound) {
  FirstFrame();
  struct Case {
    int best;
    float textX;
    bool atBound;
  };
  for (const Case c : {Case{5, -40.0f, true}, Case{987654321, 260.0f, false}}) {
    // The text is moved before Die because the icon is placed while the screen is being filled.
    ui_->Text_BestScore->GetTransform().SetLocalPosition({c.textX, 100.0f, 0.0f});
    Die(0, c.best);
    const float hug = c.textX - ui_->Text_BestScore->PreferredWidth() * 0.5f - 35.0f;
    // Guards the case itself: if the font's widths changed so much that a case fell on the other
    // side of the bound, this stops the test before it checks the wrong branch.
    ASSERT_EQ(hug < -55.0f, c.atBound) << c.best;
    EXPECT_FLOAT_EQ(ui_->Tf_BestScoreIcon->GetTransform().LocalPosition().x, c.atBound ? -55.0f : hug) << c.best;
    EXPECT_FLOAT_EQ(ui_->Tf_BestScoreIcon->GetTransform().LocalPosition().y, 100.0f) << c.best;
  }
}

// [SECTION] Giving up and the offer

TEST_F(ResultUITest, WithoutAVideoTheOnlyWayIsToGiveUpAtOnce) {
  FirstFrame();
  Die();
  EXPECT_FALSE(Shown(ui_->Go_AdvertiseBtn));
  EXPECT_FALSE(Shown(ui_->Tf_PurchseBtn));
  EXPECT_TRUE(Shown(ui_->Go_Taptocontinue));
  ui_->GoFirstScene();
  EXPECT_EQ(answers_, std::vector<RetryType>{RetryType::NoRetry});
  EXPECT_FALSE(Shown());
  EXPECT_FALSE(ui_->IsRetryComplete);
}

TEST_F(ResultUITest, AVideoOfferHoldsGivingUpForTwoAndAHalfSecondsThenRegistersTheBackKey) {
  StartServices();
  auto* back = Make("BackButtonManager")->AddComponent<BackButtonManager>();
  FirstFrame();
  // Blocked beforehand so that the unblocked state checked after the hold can only come from the
  // screen lifting it.
  back->BlockBackButton(true);
  Die();
  EXPECT_TRUE(Shown(ui_->Go_AdvertiseBtn));
  // The button was built at x 150. With no item button beside it, the offer moves it to the middle
  // and keeps its height.
  EXPECT_FLOAT_EQ(ui_->Go_AdvertiseBtn->GetTransform().LocalPosition().x, 0.0f);
  EXPECT_FLOAT_EQ(ui_->Go_AdvertiseBtn->GetTransform().LocalPosition().y, -300.0f);
  EXPECT_FALSE(Shown(ui_->Go_Taptocontinue));

  // 2.4 s is just inside the hold and the further 0.2 s makes 2.6 s, just past it, so the two
  // halves of the test enclose the 2.5 s limit.
  RunSeconds(2.4);
  ui_->GoFirstScene();
  EXPECT_TRUE(answers_.empty()) << "a tap within 2.5 s is ignored";
  EXPECT_TRUE(back->DIC_BACKBTN.empty());

  RunSeconds(0.2);
  EXPECT_TRUE(Shown(ui_->Go_Taptocontinue));
  ASSERT_EQ(back->DIC_BACKBTN.size(), 1u);
  // The back key gets the same method as the tap, so both ways of giving up follow one path.
  EXPECT_EQ(back->DIC_BACKBTN.at(0).script.Get(), ui_);
  EXPECT_EQ(back->DIC_BACKBTN.at(0).method, "GoFirstScene");
  EXPECT_FALSE(back->IsBlockButton);

  ui_->GoFirstScene();
  EXPECT_EQ(answers_, std::vector<RetryType>{RetryType::NoRetry});
  EXPECT_FALSE(Shown());
}

// The revive comes 1 s into the hold, with about 1.5 s of it still to run. The 3 s that follow let
// that time pass while the screen is hidden; neither a leftover hold nor a new offer may reach the
// second death.
TEST_F(ResultUITest, ASecondDeathOfTheRunGetsNoOfferAndCanBeGivenUpAtOnce) {
  StartServices();
  FirstFrame();
  manager_->data.ReviveItemCount = 1;
  Die();
  ASSERT_TRUE(Shown(ui_->Go_AdvertiseBtn));
  RunSeconds(1.0);
  ui_->UseReviveItem();  // revived while the offer still held giving up
  ASSERT_EQ(answers_, std::vector<RetryType>{RetryType::UseItem});
  RunSeconds(3.0);

  Die();
  EXPECT_FALSE(Shown(ui_->Go_AdvertiseBtn));
  EXPECT_TRUE(Shown(ui_->Go_Taptocontinue));
  ui_->GoFirstScene();
  EXPECT_EQ(answers_, (std::vector<RetryType>{RetryType::UseItem, RetryType::NoRetry}));
}

// [SECTION] Revive items

TEST_F(ResultUITest, AnItemInStockRevivesAtOnceAndIsUsedUp) {
  FirstFrame();
  manager_->data.ReviveItemCount = 3;
  Die();
  ui_->UseReviveItem();
  EXPECT_EQ(answers_, std::vector<RetryType>{RetryType::UseItem});
  EXPECT_EQ(manager_->data.ReviveItemCount, 2);
  EXPECT_FALSE(Shown());
}

TEST_F(ResultUITest, WithNoItemsThePressBuysAPackRelabelsTheButtonAndTheNextPressRevives) {
  StartServices();
  // The grant hook is what adds the bought items to the manager's record; the screen then reads
  // the stock from there.
  Make("IAPListener")->AddComponent<KavrunIAPListener>()->grant = &DigGameManager::GrantPurchase;
  FirstFrame();
  Die();
  // Without this wait, the ignored GoFirstScene below could be put down to the hold and would
  // prove nothing about the purchase.
  RunSeconds(3.0);  // past the hold of the video offer
  ui_->UseReviveItem();
  EXPECT_TRUE(ui_->IsSelectPurchase);
  EXPECT_TRUE(Logged("Touch_PurchaseReviveItem"));
  ui_->ShowVideo();
  ui_->GoFirstScene();
  EXPECT_FALSE(ui_->IsSelectVideo) << "buttons wait for the purchase";
  EXPECT_TRUE(answers_.empty());

  TapObject(platform::StoreKit::kBuyButtonName);
  EXPECT_FALSE(ui_->IsSelectPurchase);
  EXPECT_EQ(manager_->data.ReviveItemCount, 10);
  EXPECT_EQ(ui_->Text_ReviveItemCount->GetText(), "10");
  EXPECT_EQ(ui_->Text_Buy->GetText(), "Use");
  // Changing the language makes localized labels look up their text again. A caption that was set
  // as plain text, or that still held the term for "Buy", would show here.
  ASSERT_TRUE(platform::Localization::SetCurrentLanguage("Korean"));
  EXPECT_EQ(ui_->Text_Buy->GetText(), "사용") << "the new caption, not the old one, in the language chosen";
  ASSERT_TRUE(platform::Localization::SetCurrentLanguage("English"));
  EXPECT_TRUE(Logged("Success_PurchaseReviveItem"));
  EXPECT_TRUE(answers_.empty()) << "buying does not revive by itself";

  // The pack brought the stock from 0 to 10, and this second press takes one, leaving 9.
  ui_->UseReviveItem();
  EXPECT_EQ(answers_, std::vector<RetryType>{RetryType::UseItem});
  EXPECT_EQ(manager_->data.ReviveItemCount, 9);
}

TEST_F(ResultUITest, ACancelledOrDeclinedPurchaseOnlyFreesTheButtons) {
  StartServices();
  Make("IAPListener")->AddComponent<KavrunIAPListener>()->grant = &DigGameManager::GrantPurchase;
  FirstFrame();
  Die();
  ui_->UseReviveItem();
  TapObject(platform::StoreKit::kCancelButtonName);
  EXPECT_FALSE(ui_->IsSelectPurchase);
  EXPECT_EQ(ui_->Text_Buy->GetText(), "Buy");
  EXPECT_EQ(manager_->data.ReviveItemCount, 0);

  // Offline the store never answers; the screen must not wait for it.
  platform::Application::SetInternetReachable(false);
  // The flag is checked with no frame run in between, so the refusal has to free the buttons
  // within the call itself. Were it to stay set, giving up would be ignored for good.
  ui_->UseReviveItem();
  EXPECT_FALSE(ui_->IsSelectPurchase);
  RunSeconds(3.0);
  ui_->GoFirstScene();
  EXPECT_EQ(answers_, std::vector<RetryType>{RetryType::NoRetry});
}

TEST_F(ResultUITest, OwnedItemsPutTheirButtonOnTheOfferLabelledWithTheStock) {
  FirstFrame();
  struct Case {
    int owned;
    bool shown;
    const char* count;
  };
  for (const Case c : {Case{0, false, ""}, Case{1, true, "1"}, Case{1234, true, "1,234"}}) {
    // The loop reuses one screen for several runs, so the mark of a spent offer must be cleared by
    // hand, and the caption put back, before each death.
    ui_->IsRetryComplete = false;  // a fresh run
    ui_->Text_Buy->SetText("Buy");
    manager_->data.ReviveItemCount = c.owned;
    Die();
    EXPECT_EQ(Shown(ui_->Tf_PurchseBtn), c.shown) << c.owned;
    EXPECT_EQ(ui_->Text_ReviveItemCount->GetText(), c.count) << c.owned;
    EXPECT_EQ(ui_->Text_Buy->GetText(), c.shown ? "Use" : "Buy") << c.owned;
  }
  // No item was used since the last death and 1,234 are still owned. The button is hidden all the
  // same, so it is making the offer that spends it, not accepting it.
  Die();  // the second death of that run
  EXPECT_FALSE(Shown(ui_->Tf_PurchseBtn)) << "one revive a run";
}

TEST_F(ResultUITest, TheItemButtonStandsBesideTheVideoOfferAndComesToTheMiddleWhenTheVideoIsSkipped) {
  StartServices();
  FirstFrame();
  manager_->data.ReviveItemCount = 2;
  Die();
  EXPECT_TRUE(Shown(ui_->Go_AdvertiseBtn));
  EXPECT_TRUE(Shown(ui_->Tf_PurchseBtn));
  EXPECT_EQ(ui_->Tf_PurchseBtn->GetTransform().Position(), ui_->purchaseBtnDefaultPos);

  ui_->ShowVideo();
  // Closing the ad before its countdown ends counts as skipped.
  CloseAd(false);
  EXPECT_FALSE(Shown(ui_->Go_AdvertiseBtn));
  EXPECT_TRUE(Shown(ui_->Tf_PurchseBtn));
  // World x 360 is the middle of the 720-wide screen. The button's authored place is 120 left of
  // that, at 240.
  EXPECT_FLOAT_EQ(ui_->Tf_PurchseBtn->GetTransform().Position().x, 360.0f);
  ui_->UseReviveItem();
  EXPECT_EQ(answers_, std::vector<RetryType>{RetryType::UseItem});
  EXPECT_EQ(manager_->data.ReviveItemCount, 1);
}

// [SECTION] Video revive

class ResultUIVideoTest : public ResultUITest, public ::testing::WithParamInterface<bool> {};

// Both endings share the steps up to CloseAd and part after it: a watched video revives and hides
// the screen, a skipped one leaves it open with the video button gone and giving up allowed.
TEST_P(ResultUIVideoTest, TheMusicIsHeldDuringTheVideoAndResumesWhateverItsEnd) {
  const bool watched = GetParam();
  StartServices();
  SoundManager* sound = MakeSoundWithMusic();
  FirstFrame();
  Die();
  ui_->ShowVideo();
  EXPECT_TRUE(platform::RewardedAds::IsShowing());
  EXPECT_FALSE(sound->CurrentBGM->isPlaying());
  EXPECT_TRUE(Logged("Advertise_Revive"));
  // With an empty stock this press would otherwise start a purchase, so it shows that a running
  // video blocks buying as well.
  ui_->UseReviveItem();
  ui_->GoFirstScene();
  EXPECT_TRUE(answers_.empty()) << "buttons wait for the video";

  CloseAd(watched);
  EXPECT_TRUE(sound->CurrentBGM->isPlaying());
  EXPECT_FALSE(ui_->IsSelectVideo);
  EXPECT_FALSE(ui_->IsBlockToExit);
  if (watched) {
    EXPECT_EQ(answers_, std::vector<RetryType>{RetryType::ShowVideo});
    EXPECT_FALSE(Shown());
    return;
  }
  EXPECT_TRUE(answers_.empty());
  EXPECT_FALSE(Shown(ui_->Go_AdvertiseBtn));
  EXPECT_TRUE(Shown(ui_->Go_Taptocontinue));
  EXPECT_FALSE(Shown(ui_->Tf_PurchseBtn)) << "moved to the centre, still hidden";
  const platform::Vector3 at = ui_->Tf_PurchseBtn->GetTransform().Position();
  EXPECT_FLOAT_EQ(at.x, 360.0f);
  EXPECT_FLOAT_EQ(at.y, ui_->purchaseBtnDefaultPos.y);
  // Skipping the ad took just a couple of frames, far less than 2.5 s, so giving up works here
  // because the video's end released the hold.
  ui_->GoFirstScene();
  EXPECT_EQ(answers_, std::vector<RetryType>{RetryType::NoRetry});
}

// The parameter says whether the ad is watched to its end; the generator turns it into a readable
// test name.
INSTANTIATE_TEST_SUITE_P(VideoEnd, ResultUIVideoTest, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& instance) {
                           return std::string(instance.param ? "Watched" : "Skipped");
                         });

TEST_F(ResultUITest, AVideoPressedBeforeTheHoldEndsKeepsTheHintHiddenUntilTheVideoEnds) {
  StartServices();
  FirstFrame();
  Die();
  RunSeconds(1.0);
  ui_->ShowVideo();
  // 1 s before the video and 2 s during it make 3 s. The hold's timer must not bring up the hint
  // or free the exit behind a running ad.
  RunSeconds(2.0);  // past the 2.5 s the offer would have held
  EXPECT_FALSE(Shown(ui_->Go_Taptocontinue));
  EXPECT_TRUE(ui_->IsBlockToExit);
  CloseAd(false);
  EXPECT_TRUE(Shown(ui_->Go_Taptocontinue));
}

// The connection drops after the offer was made, so the button is there but the ad cannot start.
// The screen must take the refusal like a skipped video: music playing, buttons free, and giving
// up possible at once rather than after the hold.
TEST_F(ResultUITest, AVideoTheServicesTurnAwayCountsAsNotWatched) {
  StartServices();
  SoundManager* sound = MakeSoundWithMusic();
  FirstFrame();
  Die();
  platform::Application::SetInternetReachable(false);
  ui_->ShowVideo();
  EXPECT_FALSE(platform::RewardedAds::IsShowing());
  EXPECT_TRUE(sound->CurrentBGM->isPlaying());
  EXPECT_FALSE(ui_->IsSelectVideo);
  EXPECT_FALSE(Shown(ui_->Go_AdvertiseBtn));
  ui_->GoFirstScene();
  EXPECT_EQ(answers_, std::vector<RetryType>{RetryType::NoRetry});
}

}  // namespace
}  // namespace deepdrill
