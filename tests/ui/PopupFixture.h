#pragma once
// Shared set-up of the popup and back-key tests: the record fixture (in-memory store,
// analytics sink, services facade), the authored term table in English, small popup
// trees, and a back-key handler that counts its calls.

#include <array>
#include <span>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "game/GameFiles.h"
#include "game/RecordFixture.h"
#include "platform/Component.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Input.h"
#include "platform/Localization.h"
#include "platform/Text.h"
#include "platform/services/AnalyticsService.h"
#include "ui/BackButtonManager.h"
#include "ui/Popup_Message.h"

namespace deepdrill::test {

/// A screen or popup stand-in on the back-key stack: counts "Close" calls and, when told,
/// pops its own handler as a real screen does.
class BackTarget : public platform::Component {
 public:
  int closes = 0;
  bool popsItself = false;

  void Close() {
    ++closes;
    if (!popsItself) return;
    if (BackButtonManager* back = BackButtonManager::Instance()) back->Remove(1);
  }
  std::span<const platform::NamedOperation> Operations() const override {
    static const std::array<platform::NamedOperation, 1> kOps{platform::Op<&BackTarget::Close>("Close")};
    return kOps;
  }
};

class PopupFixture : public RecordFixture {
 protected:
  void SetUp() override {
    RecordFixture::SetUp();
    ASSERT_TRUE(LoadGameTerms());
    ASSERT_TRUE(platform::Localization::SetCurrentLanguage("English"));
    CreateServices();
  }


  BackButtonManager* CreateBackManager() { return Make("BackButtonManager")->AddComponent<BackButtonManager>(); }

  /// The methods on the stack, bottom first.
  static std::vector<std::string> StackMethods(const BackButtonManager& back) {
    std::vector<std::string> methods;
    for (const auto& [key, item] : back.DIC_BACKBTN) methods.push_back(item.method);
    return methods;
  }

  platform::Text* MakeLabel(const std::string& name, platform::GameObject* parent) {
    return Make(name, parent)->AddComponent<platform::Text>();
  }

  /// A message popup root with all four labels (the cancel one only when withCancel).
  Popup_Message* MakeMessagePopup(bool withCancel = true, platform::GameObject* parent = nullptr) {
    platform::GameObject* root = Make("Popup_Message", parent);
    auto* popup = root->AddComponent<Popup_Message>();
    popup->Text_Title = MakeLabel("Title", root);
    popup->Text_Description = MakeLabel("Description", root);
    popup->Text_OkBtn = MakeLabel("OkLabel", root);
    if (withCancel) popup->Text_CancelBtn = MakeLabel("CancelLabel", root);
    return popup;
  }

  /// One press of the back key, and frames enough for a fixed step to see it.
  void PressBack() {
    platform::Input::FeedBackKey();
    RunFrames(2);
  }
};

}  // namespace deepdrill::test
