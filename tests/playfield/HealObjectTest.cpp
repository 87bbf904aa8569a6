// Heal pickups: the value handed over once, however often the drill finds the pickup.

#include <gtest/gtest.h>

#include <vector>

#include "EngineFixture.h"
#include "platform/TextMesh.h"
#include "playfield/HealObject.h"

namespace deepdrill {
namespace {

class HealObjectTest : public test::EngineFixture {};

TEST_F(HealObjectTest, GivesItsValueOnceAndLeaves) {
  platform::GameObject* root = Make("Heal");
  auto* heal = root->AddComponent<HealObject>();
  heal->Text_Value = Make("Text_Value", root)->AddComponent<platform::TextMesh>();
  heal->Initialize(4, Make("Character"));
  EXPECT_EQ(heal->Text_Value->GetText(), "4");

  std::vector<int> healed;
  auto collect = [&healed](int value) { healed.push_back(value); };
  heal->Heal(collect);
  heal->Heal(collect);
  EXPECT_EQ(healed, std::vector<int>{4});
  EXPECT_FALSE(root->ActiveSelf());

  // Back from the pool it can be collected again, with its new value.
  root->SetActive(true);
  heal->Initialize(2, Make("Character"));
  heal->Heal(collect);
  EXPECT_EQ(healed, (std::vector<int>{4, 2}));
}

}  // namespace
}  // namespace deepdrill
