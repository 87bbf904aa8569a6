// The message popup: labels, one answer through the callback, its back-key handler popped
// before the answer, and its object gone after either button.

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "PopupFixture.h"
#include "platform/Ref.h"
#include "ui/BackButtonManager.h"
#include "ui/Popup_Message.h"
#include "ui/UIManager.h"

namespace deepdrill {
namespace {

using PopupMessageTest = test::PopupFixture;

TEST_F(PopupMessageTest, InitializeFillsTheLabelsAndACancelLessTemplateStillWorks) {
  for (bool withCancel : {true, false}) {
    Popup_Message* popup = MakeMessagePopup(withCancel);
    popup->Initialize("Title", "Body", "Yes", "No", nullptr, false);
    EXPECT_EQ(popup->Text_Title->GetText(), "Title");
    EXPECT_EQ(popup->Text_Description->GetText(), "Body");
    EXPECT_EQ(popup->Text_OkBtn->GetText(), "Yes");
    if (withCancel) {
      EXPECT_EQ(popup->Text_CancelBtn->GetText(), "No");
    }
    popup->Cancel();
    RunFrames(1);
  }
}

// Every way of closing: each button, with and without a callback, registered or not, with
// and without a back-key manager in the scene. A handler of the screen underneath must
// survive every close.
TEST_F(PopupMessageTest, EitherButtonAnswersOnceClosesAndPopsOnlyItsOwnHandler) {
  struct Case {
    const char* name;
    bool ok;
    bool withCallback;
    bool registered;
    bool withManager;
  };
  const Case kCases[] = {
      {"ok, callback, registered", true, true, true, true},
      {"cancel, callback, registered", false, true, true, true},
      {"ok, no callback, registered", true, false, true, true},
      {"cancel, no callback, registered", false, false, true, true},
      {"ok, callback, not registered", true, true, false, true},
      {"cancel, no callback, not registered", false, false, false, true},
      {"ok, registered, no manager", true, true, true, false},
      {"cancel, no callback, registered, no manager", false, false, true, false},
  };
  for (const Case& c : kCases) {
    platform::Ref<BackButtonManager> back = c.withManager ? CreateBackManager() : nullptr;
    auto* screen = Make("Screen")->AddComponent<test::BackTarget>();
    if (back) back->Add(screen, "Close");

    std::vector<bool> answers;
    std::function<void(bool)> callback;
    if (c.withCallback) callback = [&answers](bool answer) { answers.push_back(answer); };
    Popup_Message* popup = MakeMessagePopup();
    platform::Ref<platform::GameObject> popupObject = &popup->GetGameObject();
    popup->Initialize("t", "m", "ok", "cancel", callback, c.registered);
    if (back) {
      EXPECT_EQ(StackMethods(*back), (c.registered ? std::vector<std::string>{"Close", "Cancel"}
                                                   : std::vector<std::string>{"Close"}))
          << c.name;
    }

    if (c.ok) {
      popup->Ok();
    } else {
      popup->Cancel();
    }
    EXPECT_FALSE(popupObject) << c.name;
    if (c.withCallback) {
      EXPECT_EQ(answers, std::vector<bool>{c.ok}) << c.name;
    }
    if (back) {
      EXPECT_EQ(StackMethods(*back), std::vector<std::string>{"Close"}) << c.name;
    }

    RunFrames(1);
    if (back) platform::Destroy(&back->GetGameObject());
    platform::Destroy(&screen->GetGameObject());
    RunFrames(1);
  }
}

TEST_F(PopupMessageTest, TheHandlerIsPoppedBeforeTheCallbackSoTheCallbackMayPushItsOwn) {
  BackButtonManager* back = CreateBackManager();
  auto* next = Make("NextScreen")->AddComponent<test::BackTarget>();
  Popup_Message* popup = MakeMessagePopup();
  popup->Initialize("t", "m", "ok", "", [&](bool) { back->Add(next, "Close"); }, true);
  popup->Ok();
  EXPECT_EQ(StackMethods(*back), std::vector<std::string>{"Close"});
  ASSERT_EQ(back->DIC_BACKBTN.size(), 1u);
  EXPECT_EQ(back->DIC_BACKBTN.at(0).script.Get(), next);
}

TEST_F(PopupMessageTest, APopupThatCouldNotRegisterTakesNoHandlerOnClosing) {
  Popup_Message* popup = MakeMessagePopup();
  popup->Initialize("t", "m", "ok", "", nullptr, true);  // no manager yet
  BackButtonManager* back = CreateBackManager();
  auto* screen = Make("Screen")->AddComponent<test::BackTarget>();
  back->Add(screen, "Close");
  popup->Ok();
  EXPECT_EQ(StackMethods(*back), std::vector<std::string>{"Close"});
}

// The back key (fixed step) and a button (frame update) can both reach a popup before its
// object is removed at the frame's end.
TEST_F(PopupMessageTest, ASecondCloseBeforeTheObjectGoesIsIgnored) {
  BackButtonManager* back = CreateBackManager();
  auto* screen = Make("Screen")->AddComponent<test::BackTarget>();
  back->Add(screen, "Close");
  std::vector<bool> answers;
  Popup_Message* popup = MakeMessagePopup();
  popup->Initialize("t", "m", "ok", "cancel", [&](bool answer) { answers.push_back(answer); }, true);
  popup->Cancel();
  popup->Ok();
  EXPECT_EQ(answers, std::vector<bool>{false});
  EXPECT_EQ(StackMethods(*back), std::vector<std::string>{"Close"});
}

// A template may carry the popup's script on a child of its root: closing removes the whole
// popup, and nothing else under the popup parent.
TEST_F(PopupMessageTest, ClosingRemovesTheWholePopupAndOnlyIt) {
  auto* ui = Make("UIManager")->AddComponent<UIManager>();
  platform::GameObject* popupParent = Make("PopupParent");
  ui->Tf_PopupParent = popupParent;
  ui->messagePopupPrefab = [](platform::GameObject& root) {
    platform::GameObject* panel = platform::Engine::Current().CreateGameObject("Panel", &root.GetTransform());
    panel->AddComponent<Popup_Message>();
  };
  Popup_Message* first = ui->CreateConfirmPopup("a", "", "ok", "", nullptr, false);
  Popup_Message* second = ui->CreateConfirmPopup("b", "", "ok", "", nullptr, false);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  platform::Ref<platform::GameObject> firstRoot = &first->GetTransform().Parent()->GetGameObject();
  platform::Ref<platform::GameObject> secondRoot = &second->GetTransform().Parent()->GetGameObject();
  ASSERT_EQ(firstRoot->GetTransform().Parent(), &popupParent->GetTransform());

  first->Ok();
  EXPECT_FALSE(firstRoot);
  EXPECT_TRUE(secondRoot);
  EXPECT_TRUE(popupParent->IsAlive());
}

}  // namespace
}  // namespace deepdrill
