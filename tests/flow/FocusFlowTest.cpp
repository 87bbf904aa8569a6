// The whole game worked without a pointer through the real scenes: the start screen, the
// options, the missions, the skin shop, a popup, a run that dies, the result screen with
// its revive video and the way back to the start, all by the focus ring's keys and a
// controller's buttons.

#include <string>

#include "flow/FlowFixture.h"
#include "game/Setting.h"
#include "platform/Button.h"
#include "platform/FocusNavigator.h"
#include "platform/Input.h"
#include "platform/RectTransform.h"
#include "platform/ScrollRect.h"
#include "platform/ScrollSnap.h"
#include "platform/services/RewardedAds.h"
#include "ui/MissionUI.h"
#include "ui/Popup_Message.h"
#include "ui/Popup_Option.h"
#include "ui/ResultUI.h"
#include "ui/SkinUI.h"

namespace deepdrill {
namespace {

using platform::FocusNavigator;
using platform::Input;
using platform::Key;
using platform::PadButton;

class FocusFlowTest : public test::FlowFixture {
 protected:
  static std::string Focus() {
    const platform::Button* focused = FocusNavigator::Focused();
    return focused != nullptr ? focused->GetGameObject().Name() : "none";
  }
  // One press and release of a key, and frames enough for its effect (a fixed step for the
  // back key, the popup's first frame).
  void Press(Key key) {
    Input::FeedKey(key, true);
    Input::FeedKey(key, false);
    RunFrames(3);
  }
  void Press(PadButton button) {
    Input::FeedPadButton(button, true);
    Input::FeedPadButton(button, false);
    RunFrames(3);
  }
  // Presses key until the focus is on name; false when it never gets there.
  bool MoveFocusTo(const std::string& name, Key key, int most = 8) {
    for (int i = 0; i < most && Focus() != name; ++i) Press(key);
    return Focus() == name;
  }
  void Back() {
    WaitBackKeyRest();
    Press(Key::Escape);
    RunFrames(30);
  }
  // The pointer must never be used: any press would hide the ring.
  void ExpectRing(const std::string& where) {
    EXPECT_TRUE(FocusNavigator::RingShown()) << where;
  }
};

TEST_F(FocusFlowTest, StartOptionsMissionsShopAPopupARunAndTheResultScreenByKeysAlone) {
  GameData frail;  // a run that dies at its first blocks
  frail.SavedHP = 1;
  frail.Stage = 3;
  frail.WinCount = 3;
  StoreRecord(frail);
  Boot();
  ASSERT_FALSE(FocusNavigator::RingShown()) << "no ring before a key";

  // The start screen: the ring starts on Start.
  Press(Key::Down);
  ExpectRing("start");
  EXPECT_EQ(Focus(), "GameStart");

  // The options, and a switch turned off by keys.
  ASSERT_TRUE(MoveFocusTo("OpenOptions", Key::Up)) << "stuck on " << Focus();
  Press(Key::Enter);
  ASSERT_TRUE(RunUntil([] { return platform::FindObjectOfType<Popup_Option>() != nullptr; }, 2.0));
  RunFrames(5);
  EXPECT_EQ(Focus(), "OnSoundBtn") << "the popup's first switch";
  ASSERT_TRUE(Setting::IsSound());
  Press(Key::Space);
  EXPECT_FALSE(Setting::IsSound());
  EXPECT_EQ(Focus(), "OffSoundBtn") << "the switch's other face keeps the focus";
  Press(Key::Enter);
  EXPECT_TRUE(Setting::IsSound());
  Back();
  EXPECT_EQ(platform::FindObjectOfType<Popup_Option>(), nullptr) << "Escape closed the options";
  EXPECT_EQ(Focus(), "GameStart") << "back on the start screen's main action";

  // The missions: in by keys, down the list, out by the back button.
  ASSERT_TRUE(MoveFocusTo("GoMissionModeUI", Key::Left));
  Press(Key::Enter);
  RunSeconds(1.0);
  EXPECT_EQ(Focus(), "OpenMission1");
  Press(Key::Down);
  Press(Key::Down);
  Press(Key::Right);
  EXPECT_EQ(Focus(), "OpenMission8");
  ASSERT_TRUE(MoveFocusTo("Go_BackBtn", Key::Up));
  Press(Key::Enter);
  RunSeconds(1.0);
  EXPECT_EQ(Focus(), "GameStart");

  // The skin shop: Right and the shoulders turn its pages; B goes back.
  ASSERT_TRUE(MoveFocusTo("GoSkinSelectUI", Key::Right));
  Press(Key::Enter);
  RunSeconds(1.0);
  SkinUI* shop = platform::FindObjectOfType<SkinUI>();
  ASSERT_NE(shop, nullptr);
  platform::ScrollSnap* pager = shop->GetGameObject().GetComponentInChildren<platform::ScrollSnap>();
  ASSERT_NE(pager, nullptr);
  const int firstPage = pager->TargetPage();
  Press(Key::Right);
  EXPECT_EQ(pager->TargetPage(), firstPage + 1);
  Input::FeedPadAttached(true);
  Press(PadButton::RightShoulder);
  EXPECT_EQ(pager->TargetPage(), firstPage + 2);
  Press(PadButton::LeftShoulder);
  EXPECT_EQ(pager->TargetPage(), firstPage + 1);
  WaitBackKeyRest();
  Press(PadButton::B);
  RunSeconds(1.0);
  EXPECT_EQ(platform::FindObjectOfType<SkinUI>(), nullptr);
  EXPECT_EQ(Focus(), "GameStart");

  // A popup: the quit question, answered no with its Cancel.
  Back();
  ASSERT_NE(platform::FindObjectOfType<Popup_Message>(), nullptr);
  EXPECT_EQ(Focus(), "Ok");
  Press(Key::Down);
  EXPECT_EQ(Focus(), "Cancel");
  Press(Key::Enter);
  RunFrames(10);
  EXPECT_EQ(platform::FindObjectOfType<Popup_Message>(), nullptr);
  EXPECT_EQ(Focus(), "GameStart");

  // A run started by A, dying at its first blocks: the result screen's ring is on Revive.
  Press(PadButton::A);
  ASSERT_TRUE(RunUntil([] { return Manager()->IsGame; }, 5.0));
  UIManager* ui = UIManager::Instance();
  ASSERT_TRUE(RunUntil([&] { return ui->retryUI && ui->retryUI->GetGameObject().ActiveInHierarchy(); }, 60.0))
      << "the run never died";
  RunFrames(5);
  ExpectRing("result");
  EXPECT_EQ(Focus(), "Go_AdvertiseBtn");
  Press(Key::Enter);
  ASSERT_TRUE(platform::RewardedAds::IsShowing());
  EXPECT_EQ(Focus(), platform::RewardedAds::kCloseButtonName) << "the video's own button";
  ASSERT_TRUE(RunUntil([] { return platform::RewardedAds::SecondsLeft() <= 0.0; }, 60.0));
  Press(Key::Enter);
  ASSERT_TRUE(RunUntil([] { return Manager()->IsGame && Drill()->HP > 0; }, 10.0)) << "no revive";

  // The second death: no video now; the hint is the way back to the start.
  ASSERT_TRUE(RunUntil([&] { return ui->retryUI && ui->retryUI->GetGameObject().ActiveInHierarchy(); }, 60.0));
  DigGameManager* died = Manager();
  ASSERT_TRUE(RunUntil([&] { return Focus() == "GoFirstScene"; }, 5.0)) << "focus on " << Focus();
  EXPECT_EQ(FocusNavigator::FrameOf(*FocusNavigator::Focused()),
            ui->retryUI->Go_Taptocontinue->GetComponent<platform::RectTransform>()->ScreenRect())
      << "the ring goes around the hint";
  ASSERT_TRUE(RunUntil([&] { return !ui->retryUI->IsBlockToExit; }, 5.0));
  Press(Key::Enter);
  ASSERT_TRUE(WaitForNewScene(died));
  RunFrames(5);
  Press(Key::Down);
  EXPECT_EQ(Focus(), "GameStart") << "and the start screen again";
  ExpectRing("the end");
  Input::FeedPadAttached(false);
  RunFrames(1);
}

TEST_F(FocusFlowTest, TheWheelScrollsTheMissionListAndPagesTheSkinShop) {
  Boot();
  ASSERT_TRUE(Tap("GoMissionModeUI"));
  RunSeconds(1.0);
  MissionUI* missions = platform::FindObjectOfType<MissionUI>();
  ASSERT_NE(missions, nullptr);
  platform::ScrollRect* list = missions->scrollView->GetComponent<platform::ScrollRect>();
  ASSERT_NE(list, nullptr);
  const float top = list->content->ScreenRect().YMax();
  Input::FeedWheel({0.0f, -3.0f});  // toward the player: further down the list
  RunFrames(1);
  EXPECT_GT(list->content->ScreenRect().YMax(), top + 100.0f) << "the list moved on";
  Input::FeedWheel({0.0f, 3.0f});
  RunFrames(1);
  EXPECT_NEAR(list->content->ScreenRect().YMax(), top, 0.5f) << "and back";
  EXPECT_FALSE(FocusNavigator::RingShown()) << "the wheel is the pointer's: no ring";
  ASSERT_TRUE(Tap("Go_BackBtn"));
  RunSeconds(1.0);

  ASSERT_TRUE(Tap("GoSkinSelectUI"));
  RunSeconds(1.0);
  platform::ScrollSnap* pager = platform::FindObjectOfType<SkinUI>()->GetGameObject().GetComponentInChildren<platform::ScrollSnap>();
  ASSERT_NE(pager, nullptr);
  const int page = pager->TargetPage();
  Input::FeedWheel({0.0f, -1.0f});
  RunFrames(1);
  EXPECT_EQ(pager->TargetPage(), page + 1);
  Input::FeedWheel({-1.0f, 0.0f});
  RunFrames(1);
  EXPECT_EQ(pager->TargetPage(), page);
}

}  // namespace
}  // namespace deepdrill
