// The floating heal texts: a pool of world texts, each freed by the end of its "play"
// animation, and a heal with every text busy showing nothing.

#include "ui/SpreadTextEffectController.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "platform/AnimationClip.h"
#include "platform/Animator.h"
#include "platform/AnimatorController.h"
#include "platform/Engine.h"
#include "platform/TextMesh.h"

namespace deepdrill {
namespace {

constexpr float kPlaySec = 1.0f;

// What the scene gives every heal text: "play" shows the text for its length and hides
// it at the end, then the animator rests.
platform::AnimatorController HealTextController() {
  auto play = std::make_shared<platform::AnimationClip>();
  play->name = "play";
  play->lengthSec = kPlaySec;
  play->sampler = [](platform::GameObject& root, float timeSec) {
    if (auto* text = root.GetComponent<platform::TextMesh>()) text->SetEnabled(timeSec < kPlaySec);
  };
  platform::AnimatorController controller;
  controller.AddState("idle", nullptr).AddState("play", play);
  controller.AddAnyStateTransition("play", {platform::AnimatorCondition::Trigger("play")}, true);
  controller.AddExitTransition("play", "idle", 1.0f);
  return controller;
}

class SpreadTextEffectControllerTest : public test::EngineFixture {
 protected:
  void SetUp() override {
    platform::Engine::BuildScope scope(GetEngine());
    controller_ = Make("SpreadText")->AddComponent<SpreadTextEffectController>();
    for (int i = 0; i < 3; ++i) {
      platform::GameObject* item = Make("HealText" + std::to_string(i), &controller_->GetGameObject());
      SpreadTextEffectController::EffectItem entry;
      entry._text = item->AddComponent<platform::TextMesh>();
      entry._animator = item->AddComponent<platform::Animator>();
      entry._animator->SetController(HealTextController());
      controller_->items.push_back(entry);
    }
  }
  std::vector<std::string> Texts() const {
    std::vector<std::string> out;
    for (const auto& item : controller_->items) out.push_back(item._text->Enabled() ? item._text->GetText() : "-");
    return out;
  }

  SpreadTextEffectController* controller_ = nullptr;
};

TEST_F(SpreadTextEffectControllerTest, EveryTextStartsFree) {
  for (const auto& item : controller_->items) ASSERT_TRUE(item._text->Enabled());
  RunFrames(1);
  EXPECT_EQ(Texts(), (std::vector<std::string>{"-", "-", "-"}));
}

TEST_F(SpreadTextEffectControllerTest, HealsTakeTheFirstFreeTextAndOneMoreThanThePoolShowsNothing) {
  RunFrames(1);
  controller_->Show(3);
  controller_->Show(1);  // same frame: must not take the text the first heal took
  RunFrames(1);
  controller_->Show(5);
  EXPECT_EQ(Texts(), (std::vector<std::string>{"+3", "+1", "+5"}));
  RunFrames(10);
  controller_->Show(4);
  EXPECT_EQ(Texts(), (std::vector<std::string>{"+3", "+1", "+5"})) << "all busy: nothing shown, nothing replaced";

  RunSeconds(kPlaySec + 0.1);
  EXPECT_EQ(Texts(), (std::vector<std::string>{"-", "-", "-"})) << "the animations' ends free them";
  controller_->Show(2);
  RunFrames(2);
  EXPECT_EQ(Texts(), (std::vector<std::string>{"+2", "-", "-"}));
  EXPECT_EQ(controller_->items[0]._animator->CurrentStateName(), "play");
}

}  // namespace
}  // namespace deepdrill
