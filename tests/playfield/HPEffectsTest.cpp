// The drill's effect pools: HP-loss effects switched off by their animations, block-hit
// effects switching themselves off after a while.

#include <gtest/gtest.h>

#include <vector>

#include "EngineFixture.h"
#include "playfield/BoxDrillEffect.h"
#include "playfield/HPEffects.h"

namespace deepdrill {
namespace {

// Drives two effect components through engine frames and judges them by which objects are active.
// For the pool, five child objects are made in setup, Play switches them on, the named Die
// operations switch them off, and Shown lists their states in pool order. The self-timed effect is
// tested apart, on a single object with a half-second wait.
class HPEffectsTest : public test::EngineFixture {
 protected:
  void SetUp() override {
    effects_ = Make("HPEffects")->AddComponent<HPEffects>();
    for (int i = 0; i < 5; ++i) effects_->animations.emplace_back(Make("Effect", &effects_->GetGameObject()));
    // Nothing in SetUp hides the effects, so the first test's all-hidden check relies on the pool
    // having done so by the end of this frame.
    RunFrames(1);
  }
  std::vector<bool> Shown() const {
    std::vector<bool> shown;
    for (const auto& effect : effects_->animations) shown.push_back(effect->ActiveSelf());
    return shown;
  }

  HPEffects* effects_ = nullptr;
};

TEST_F(HPEffectsTest, PlayTakesTheFirstFreeEffectAndAFullPoolShowsNothingNew) {
  EXPECT_EQ(Shown(), std::vector<bool>(5, false));
  effects_->Play();
  effects_->Play();
  EXPECT_EQ(Shown(), (std::vector<bool>{true, true, false, false, false}));
  // Three effects are still free, so the fourth call meets a full pool and must leave it as it is.
  for (int i = 0; i < 4; ++i) effects_->Play();
  EXPECT_EQ(Shown(), std::vector<bool>(5, true));
}

TEST_F(HPEffectsTest, EachDieOperationFreesItsOwnEffect) {
  const char* names[] = {"Die1", "Die2", "Die3", "Die4", "Die5"};
  for (int i = 0; i < 5; ++i) {
    // Fills the pool on the first pass; on later passes it is already full and these calls change
    // nothing.
    for (int n = 0; n < 5; ++n) effects_->Play();
    ASSERT_TRUE(effects_->CallOperation(names[i]));
    std::vector<bool> expected(5, true);
    expected[i] = false;
    EXPECT_EQ(Shown(), expected) << names[i];
    effects_->Play();
    EXPECT_EQ(Shown(), std::vector<bool>(5, true)) << "the freed effect plays again after " << names[i];
  }
}

class BoxDrillEffectTest : public test::EngineFixture {};

TEST_F(BoxDrillEffectTest, SwitchesItselfOffAfterItsWaitAndRestartsTheWaitWhenReused) {
  platform::GameObject* object = Make("BoxEffect");
  object->SetActive(false);
  object->AddComponent<BoxDrillEffect>()->setOfWaitTime = 0.5f;

  object->SetActive(true);
  RunSeconds(0.45);
  EXPECT_TRUE(object->ActiveSelf());
  RunSeconds(0.1);
  EXPECT_FALSE(object->ActiveSelf());

  // Switched off early and on again: the earlier wait must not cut the new showing short.
  object->SetActive(true);
  // The first wait would end 0.2 s into the second showing. Being visible at 0.3 s proves it was
  // dropped, and 0.55 s in total passes the new wait of 0.5 s.
  RunSeconds(0.3);
  object->SetActive(false);
  object->SetActive(true);
  RunSeconds(0.3);
  EXPECT_TRUE(object->ActiveSelf());
  RunSeconds(0.25);
  EXPECT_FALSE(object->ActiveSelf());
}

}  // namespace
}  // namespace deepdrill
