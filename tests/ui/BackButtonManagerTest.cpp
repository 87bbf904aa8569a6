// The back-key stack on a headless engine with a boot scene (0) and a game scene (1):
// pacing of presses, the order handlers close in, stale handlers, the exit popup, the
// block switch and the emptying on every scene load.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "PopupFixture.h"
#include "platform/Application.h"
#include "platform/GameObject.h"
#include "platform/Localization.h"
#include "platform/SceneManager.h"
#include "platform/Template.h"
#include "ui/BackButtonManager.h"
#include "ui/Popup_Message.h"
#include "ui/UIManager.h"

namespace deepdrill {
namespace {

// Each test starts with one manager and two registered scenes. Handlers are BackTarget components
// whose closes counter tells how often the key reached them, and quits_ counts quit requests
// through the handler set in SetUp. Targets must be added after the scene load, because a load
// empties the stack.
class BackButtonManagerTest : public test::PopupFixture {
 protected:
  void SetUp() override {
    PopupFixture::SetUp();
    // The scenes build nothing of their own, so each test makes the screens it needs after the
    // load.
    platform::SceneManager::Register(0, [] {});
    platform::SceneManager::Register(1, [] {});
    back_ = CreateBackManager();
    platform::Application::SetQuitHandler([this] { ++quits_; });
  }

  void LoadScene(int index) {
    platform::SceneManager::LoadScene(index);
    RunFrames(1);
  }
  // The game scene, then long enough for the key to rest from anything before.
  void EnterGameScene() {
    LoadScene(1);
    RunSeconds(1.0);
  }
  // With popsItself false the handler stays on the stack after closing, so a later press reaches
  // it again and closes can go past 1. With true it takes itself off, uncovering the entry below.
  test::BackTarget* MakeTarget(const std::string& name, bool popsItself = true) {
    auto* target = Make(name)->AddComponent<test::BackTarget>();
    target->popsItself = popsItself;
    return target;
  }
  // A UI manager in the game scene whose message popups are built like the real template.
  UIManager* MakeUIManager() {
    auto* ui = Make("UIManager")->AddComponent<UIManager>();
    ui->Tf_PopupParent = Make("PopupParent");
    // The four labels are made as children of the popup's root, so they go with it when the popup
    // is destroyed. The inner lambda holds root by reference, which is enough because it is called
    // only while the builder runs.
    ui->messagePopupPrefab = [](platform::GameObject& root) {
      auto* popup = root.AddComponent<Popup_Message>();
      auto label = [&root](const char* name) {
        return platform::Engine::Current().CreateGameObject(name, &root.GetTransform())->AddComponent<platform::Text>();
      };
      popup->Text_Title = label("Title");
      popup->Text_Description = label("Description");
      popup->Text_OkBtn = label("OkLabel");
      popup->Text_CancelBtn = label("CancelLabel");
    };
    return ui;
  }

  // A Ref and not a plain pointer, since it tests false once its object is destroyed. That lets a
  // test ask whether the manager outlived a scene load.
  platform::Ref<BackButtonManager> back_;
  int quits_ = 0;
};

// Counted from the push, the presses come at about 0.7, 1.0 and 1.4 s. The third is 0.7 s after
// the press that acted but only 0.4 s after the ignored one.
TEST_F(BackButtonManagerTest, PressesCloserThanTheDelayActOnce) {
  EnterGameScene();
  test::BackTarget* screen = MakeTarget("Screen", /*popsItself=*/false);
  back_->Add(screen, "Close");
  RunSeconds(0.7);
  PressBack();
  EXPECT_EQ(screen->closes, 1);
  RunSeconds(0.3);
  PressBack();
  EXPECT_EQ(screen->closes, 1) << "a second press 0.3 s later acted";
  RunSeconds(0.4);
  PressBack();
  EXPECT_EQ(screen->closes, 2);
}

// The key had rested a full second before the push, so only the push itself can make the press at
// 0.3 s too early. At 0.7 s the same handler answers.
TEST_F(BackButtonManagerTest, APressSoonAfterAPushIsIgnored) {
  EnterGameScene();
  test::BackTarget* screen = MakeTarget("Screen", /*popsItself=*/false);
  back_->Add(screen, "Close");
  RunSeconds(0.3);
  PressBack();
  EXPECT_EQ(screen->closes, 0);
  RunSeconds(0.4);
  PressBack();
  EXPECT_EQ(screen->closes, 1);
}

TEST_F(BackButtonManagerTest, TheBootSceneAndTheBlockSwitchIgnoreTheKey) {
  RunSeconds(1.0);
  test::BackTarget* splash = MakeTarget("Splash", /*popsItself=*/false);
  back_->Add(splash, "Close");
  // A second's rest rules out the pacing as the cause, leaving the scene as the one reason for the
  // press to be ignored.
  RunSeconds(1.0);
  PressBack();
  EXPECT_EQ(splash->closes, 0) << "acted in the boot scene";

  EnterGameScene();
  test::BackTarget* screen = MakeTarget("Screen", /*popsItself=*/false);
  back_->Add(screen, "Close");
  back_->BlockBackButton(true);
  RunSeconds(1.0);
  PressBack();
  EXPECT_EQ(screen->closes, 0) << "acted while blocked";
  back_->BlockBackButton(false);
  // No wait comes before this press, so it also shows that a press refused by the block does not
  // start the delay anew.
  PressBack();
  EXPECT_EQ(screen->closes, 1);
}

TEST_F(BackButtonManagerTest, PopupsCloseInReverseOrderThenTheScreenUnderneath) {
  EnterGameScene();
  test::BackTarget* screen = MakeTarget("Screen");
  back_->Add(screen, "Close");
  std::vector<std::string> answers;
  Popup_Message* a = MakeMessagePopup();
  a->Initialize("A", "", "ok", "cancel", [&](bool ok) { answers.push_back(ok ? "A ok" : "A cancel"); }, true);
  Popup_Message* b = MakeMessagePopup();
  b->Initialize("B", "", "ok", "cancel", [&](bool ok) { answers.push_back(ok ? "B ok" : "B cancel"); }, true);
  // Closing destroys the popups and leaves a and b dangling, so the Refs are taken first and are
  // what the checks below look at.
  platform::Ref<platform::GameObject> aObject = &a->GetGameObject();
  platform::Ref<platform::GameObject> bObject = &b->GetGameObject();

  RunSeconds(0.7);
  PressBack();
  EXPECT_EQ(answers, std::vector<std::string>{"B cancel"});
  EXPECT_TRUE(aObject);
  EXPECT_FALSE(bObject);
  RunSeconds(0.7);
  PressBack();
  // The outer parentheses keep the comma in the braces from splitting the macro's arguments.
  EXPECT_EQ(answers, (std::vector<std::string>{"B cancel", "A cancel"}));
  EXPECT_FALSE(aObject);
  EXPECT_EQ(screen->closes, 0);
  RunSeconds(0.7);
  PressBack();
  EXPECT_EQ(screen->closes, 1);
  EXPECT_TRUE(back_->DIC_BACKBTN.empty());
}

TEST_F(BackButtonManagerTest, RemovePopsFromTheTopAndNeverPastTheBottom) {
  for (const char* name : {"a", "b", "c"}) back_->Add(MakeTarget(name), name);
  // Takes c and b, the two newest, and leaves a.
  back_->Remove(2);
  EXPECT_EQ(StackMethods(*back_), std::vector<std::string>{"a"});
  back_->Add(MakeTarget("d"), "d");
  EXPECT_EQ(StackMethods(*back_), (std::vector<std::string>{"a", "d"}));
  // Asks for five with two on the stack: the count stops at the bottom. A further Remove on the
  // empty stack must change nothing, which the next push proves by getting key 0 again.
  back_->Remove(5);
  EXPECT_TRUE(back_->DIC_BACKBTN.empty());
  back_->Remove(1);
  back_->Add(MakeTarget("e"), "e");
  EXPECT_EQ(back_->DIC_BACKBTN.begin()->first, 0);
}

TEST_F(BackButtonManagerTest, AHandlerDestroyedWithoutPoppingEmptiesTheStackInsteadOfActing) {
  EnterGameScene();
  MakeUIManager();
  test::BackTarget* screen = MakeTarget("Screen");
  back_->Add(screen, "Close");
  test::BackTarget* gone = MakeTarget("Gone");
  back_->Add(gone, "Close");
  // The object goes without a Remove, so the top entry now points at a dead handler while the
  // screen's entry below is still alive.
  platform::Destroy(&gone->GetGameObject());
  RunSeconds(0.7);
  // This press is spent on clearing up: the whole stack goes, the live screen's entry included,
  // with no handler called and no exit popup opened.
  PressBack();
  EXPECT_TRUE(back_->DIC_BACKBTN.empty());
  EXPECT_EQ(screen->closes, 0);
  EXPECT_FALSE(back_->ExitPopup);

  RunSeconds(0.7);
  PressBack();
  EXPECT_TRUE(back_->ExitPopup) << "the next press does not reach the exit popup";
}

TEST_F(BackButtonManagerTest, AnEmptyStackOpensTheExitPopupAndASecondPressClosesIt) {
  EnterGameScene();
  UIManager* ui = MakeUIManager();
  PressBack();
  ASSERT_TRUE(back_->ExitPopup);
  EXPECT_TRUE(back_->IsQuitMessage);
  EXPECT_EQ(back_->ExitPopup->Text_Title->GetText(), platform::Localization::Term("UI_ExitTitle"));
  EXPECT_EQ(back_->ExitPopup->Text_Description->GetText(), platform::Localization::Term("UI_ExitMsg"));
  EXPECT_EQ(back_->ExitPopup->Text_OkBtn->GetText(), platform::Localization::Term("UI_Confirm"));
  ASSERT_TRUE(back_->ExitPopup->Text_CancelBtn);
  EXPECT_EQ(back_->ExitPopup->Text_CancelBtn->GetText(), platform::Localization::Term("UI_Cancel")) << "a no to see";
  EXPECT_TRUE(back_->DIC_BACKBTN.empty()) << "the exit popup took a handler";
  EXPECT_EQ(&back_->ExitPopup->GetTransform().Parent()->GetGameObject(), ui->Tf_PopupParent.Get());
  // Held as a Ref because the next press destroys this popup. That press counts as a no, so quits_
  // stays 0 until Ok is called on the reopened popup.
  platform::Ref<platform::GameObject> first = &back_->ExitPopup->GetGameObject();

  RunSeconds(0.7);
  PressBack();
  EXPECT_FALSE(first);
  EXPECT_FALSE(back_->IsQuitMessage);
  EXPECT_EQ(quits_, 0);

  RunSeconds(0.7);
  PressBack();
  ASSERT_TRUE(back_->ExitPopup) << "the exit popup does not open again";
  back_->ExitPopup->Ok();
  EXPECT_EQ(quits_, 1);
}

TEST_F(BackButtonManagerTest, OutsideTheGameSceneAnEmptyStackDoesNothing) {
  platform::SceneManager::Register(2, [] {});
  LoadScene(2);
  // With a UI manager present, a missing exit popup can only come from the scene not being the
  // game scene.
  MakeUIManager();
  RunSeconds(1.0);
  PressBack();
  EXPECT_FALSE(back_->IsQuitMessage);
  EXPECT_FALSE(back_->ExitPopup);
}

TEST_F(BackButtonManagerTest, EverySceneLoadEmptiesTheStackAndUnblocksWhileTheManagerLives) {
  EnterGameScene();
  MakeUIManager();
  // Opens the exit popup on the empty stack, which sets IsQuitMessage, so the load has a quit
  // flag, two handlers and a block to reset.
  PressBack();
  ASSERT_TRUE(back_->IsQuitMessage);
  back_->Add(MakeTarget("Screen"), "Close");
  back_->Add(MakeTarget("Popup"), "Cancel");
  back_->BlockBackButton(true);

  LoadScene(1);
  ASSERT_TRUE(back_) << "the manager went with the scene";
  EXPECT_EQ(BackButtonManager::Instance(), back_.Get());
  EXPECT_TRUE(back_->DIC_BACKBTN.empty());
  EXPECT_FALSE(back_->IsBlockButton);
  EXPECT_FALSE(back_->IsQuitMessage);
}

TEST_F(BackButtonManagerTest, ASecondManagerLeavesTheFirstInCharge) {
  EnterGameScene();
  test::BackTarget* screen = MakeTarget("Screen", /*popsItself=*/false);
  back_->Add(screen, "Close");
  // The newcomer gives way and its Ref tests false. The screen stays on the stack after closing,
  // so a second listener acting on the same press would raise closes to 2.
  platform::Ref<BackButtonManager> second = CreateBackManager();
  EXPECT_FALSE(second);
  EXPECT_EQ(BackButtonManager::Instance(), back_.Get());
  RunSeconds(0.7);
  PressBack();
  EXPECT_EQ(screen->closes, 1) << "one press acted more than once or not at all";
}

}  // namespace
}  // namespace deepdrill
