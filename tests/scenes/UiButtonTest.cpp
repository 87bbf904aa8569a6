// Every button of the game scene's screens and popups, pressed through real frames as the
// player (and a script, by the button's name) presses it, reaches its operation.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "UiSceneFixture.h"
#include "game/Setting.h"
#include "platform/Localization.h"
#include "platform/services/RewardedAds.h"
#include "ui/Popup_GetSkin.h"
#include "ui/Popup_Message.h"
#include "ui/Popup_Option.h"
#include "ui/Popup_StarRate.h"
#include "ui/ResultUI.h"
#include "ui/StartUI.h"

namespace deepdrill {
namespace {

using platform::Localization;

// Builds the game scene's UI once per test, opens a screen or popup, taps a button by its object
// name and then checks the effect: a popup gone, a setting flipped, a callback answered or an ad
// showing. Popups are given a frame after opening before they are tapped, and a frame after
// closing before their absence is checked. Tests that reach logging or ads call StartServices
// first.
class UiButtonTest : public test::UiSceneFixture {
 protected:
  void SetUp() override {
    UiSceneFixture::SetUp();
    BuildUi(500, 2, 0);
  }
  template <class T>
  static bool Exists() {
    return platform::FindObjectOfType<T>() != nullptr;
  }
};

TEST_F(UiButtonTest, StartScreenButtonsOpenTheOptionsAndStartTheRun) {
  StartServices();  // the run's start is logged through them
  TapObject("OpenOptions");
  EXPECT_TRUE(Exists<Popup_Option>());
  TapObject("Exit");
  RunFrames(1);
  EXPECT_FALSE(Exists<Popup_Option>());

  TapObject("GameStart");
  EXPECT_FALSE(ui_->startUI->GetGameObject().ActiveInHierarchy());
  EXPECT_TRUE(Logged("GameStart"));
}

TEST_F(UiButtonTest, OptionSwitchesFlipTheirOptionBothWays) {
  // Each row holds a getter, not a value, so the option is read afresh after every press.
  const struct {
    const char* onButton;
    const char* offButton;
    bool (*option)();
  } switches[] = {
      {"OnSoundBtn", "OffSoundBtn", &Setting::IsSound},
      {"OnVibrateBtn", "OffVibrateBtn", &Setting::IsVibrate},
      {"OnAlertBtn", "OffAlertBtn", &Setting::IsLowHPAlert},
  };
  ui_->CreateOptionPopup();
  RunFrames(1);
  for (const auto& s : switches) {
    // The pair shows the stored state; pressing the visible one flips it and the pair.
    const bool was = s.option();
    // With sound on, was is true: OnSoundBtn is tapped, the option turns false, OffSoundBtn can
    // then be found and OnSoundBtn cannot. The second tap goes to OffSoundBtn and restores the
    // stored value, so the test leaves each option as it found it.
    TapObject(was ? s.onButton : s.offButton);
    EXPECT_EQ(s.option(), !was) << s.onButton;
    ASSERT_NE(platform::Find(was ? s.offButton : s.onButton), nullptr) << s.onButton;
    EXPECT_EQ(platform::Find(was ? s.onButton : s.offButton), nullptr) << s.onButton;
    TapObject(was ? s.offButton : s.onButton);
    EXPECT_EQ(s.option(), was) << s.onButton;
  }

  // One step left and one step right must cancel out, which is why the check after the loop
  // expects English again; it relies on the test starting in English.
  for (const char* arrow : {"SetLanguageLeft", "SetLanguageRight"}) {
    const std::string before = Localization::CurrentLanguage();
    TapObject(arrow);
    EXPECT_NE(Localization::CurrentLanguage(), before) << arrow;
  }
  EXPECT_EQ(Localization::CurrentLanguage(), "English");
}

TEST_F(UiButtonTest, MessagePopupAnswersOkAndCancel) {
  for (const auto& [button, answer] : {std::pair{"Ok", true}, std::pair{"Cancel", false}}) {
    // Starts empty, and an empty optional equals neither true nor false, so a Cancel that never
    // calls back fails instead of passing as false. The callback refers to this local, so the
    // answer must come within the same pass.
    std::optional<bool> got;
    ui_->CreateConfirmPopup("Title", "Message", "OK", "Cancel", [&got](bool ok) { got = ok; }, false);
    RunFrames(1);
    TapObject(button);
    EXPECT_EQ(got, answer) << button;
    RunFrames(1);
    EXPECT_FALSE(Exists<Popup_Message>()) << button;
  }
}

TEST_F(UiButtonTest, GetSkinAndRatingPopupsClose) {
  ui_->CreateGetSkinPopup(3);
  RunFrames(1);
  TapObject("Done");
  RunFrames(1);
  EXPECT_FALSE(Exists<Popup_GetSkin>());

  // Made straight from the prefab under the popup parent, where the other popups here come from a
  // Create method.
  platform::Instantiate(ui_->starRatePopupPrefab, &ui_->Tf_PopupParent->GetTransform());
  RunFrames(1);
  TapObject("GoPlayStore");
  // Stops the test unless exactly one address was opened, since the next line reads the first
  // entry.
  ASSERT_EQ(launcher_->opened.size(), 1u);
  EXPECT_EQ(launcher_->opened[0], Popup_StarRate::kStoreListingUrl);
  TapObject("Exit");
  RunFrames(1);
  EXPECT_FALSE(Exists<Popup_StarRate>());
}

TEST_F(UiButtonTest, ResultScreenButtonsReviveOrGiveUp) {
  StartServices();
  std::optional<RetryType> answer;
  // The three rounds share this callback and its answer, which is cleared before the second and
  // third so that a result left from an earlier round cannot be taken for a new one.
  const auto retry = [&answer](RetryType type) { answer = type; };

  ui_->CreateResultUI(100, 500, retry);
  RunFrames(1);
  TapObject("Go_AdvertiseBtn");
  EXPECT_TRUE(ui_->retryUI->IsSelectVideo);
  EXPECT_TRUE(platform::RewardedAds::IsShowing());
  // The tap only selects the video and shows the ad; the answer is checked once the ad has closed
  // as watched.
  CloseAd(/*watched=*/true);
  EXPECT_EQ(answer, RetryType::ShowVideo);

  // The second death of the run: the revive item, shown here by hand as nothing in the
  // run shows it, spends one from the stock.
  answer.reset();
  // Starting from two, a remaining count of 1 tells spending one item apart from emptying the
  // stock.
  manager_->data.ReviveItemCount = 2;
  ui_->CreateResultUI(100, 500, retry);
  RunFrames(1);
  ui_->retryUI->Tf_PurchseBtn->SetActive(true);
  TapObject("Tf_PurchseBtn");
  EXPECT_EQ(answer, RetryType::UseItem);
  EXPECT_EQ(manager_->data.ReviveItemCount, 1);

  answer.reset();
  ui_->CreateResultUI(100, 500, retry);
  RunFrames(1);
  TapObject("GoFirstScene");
  EXPECT_EQ(answer, RetryType::NoRetry);
}

TEST_F(UiButtonTest, LevelClearButtonsOfferTheBonusAndLeave) {
  StartServices();
  // Hides the start screen, as pressing GameStart does, so the clear message comes up without it.
  ui_->startUI->GetGameObject().SetActive(false);
  ui_->LevelClearMessage("Level 3 Clear!");
  RunFrames(1);
  TapObject("GetBonusRewardBtn");
  EXPECT_TRUE(platform::RewardedAds::IsShowing());
  EXPECT_FALSE(ui_->GetBonusRewardBtn->GetGameObject().ActiveInHierarchy());
  CloseAd(/*watched=*/false);

  // Lets the whole of kBonusExitBlockSec pass after the ad closes, so the exit press does not fall
  // inside that interval.
  RunSeconds(UIManager::kBonusExitBlockSec);
  TapObject("SceneResetAllaroundBtn");
  EXPECT_TRUE(ui_->IsBlockToExit);
  // Leaving fades the picture to black first.
  EXPECT_TRUE(ui_->black->GetGameObject().ActiveInHierarchy());
}

}  // namespace
}  // namespace deepdrill
