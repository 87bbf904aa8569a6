// Sprite switchers: one look of a list shown on the object's sprite, alone or in a group.

#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "platform/SpriteRenderer.h"
#include "ui/SeveralSpriteSwitcher.h"
#include "ui/SpriteSwitcher.h"

namespace deepdrill {
namespace {

using platform::Color;
using platform::ShapeKind;

// Builds switchers on bare sprite pieces and checks that choosing an index puts that look's shape
// and size on the sprite. MakeSwitcher supplies each switcher with the same three looks, and its
// build scope closes before a test touches the result. The tests then drive SwitchSprite, directly
// or through a group, and compare the sprite with the chosen list entry.
class SpriteSwitcherTest : public test::EngineFixture {
 protected:
  // A switcher whose three looks differ in shape and size, built the way a template is.
  SpriteSwitcher* MakeSwitcher() {
    platform::Engine::BuildScope scope(GetEngine());
    platform::GameObject* piece = Make("piece");
    piece->AddComponent<platform::SpriteRenderer>();
    auto* switcher = piece->AddComponent<SpriteSwitcher>();
    const ShapeKind kinds[] = {ShapeKind::Rectangle, ShapeKind::RoundedRectangle, ShapeKind::Circle};
    for (int i = 0; i < 3; ++i) {
      SpriteSwitcher::Frame frame;
      frame.shape.kind = kinds[i];
      // Heights run 1, 2, 3 while the width stays 0.2, so the height alone tells the looks apart.
      frame.size = {0.2f, 1.0f + static_cast<float>(i)};
      switcher->SpriteFrames.push_back(frame);
    }
    return switcher;
  }
};

TEST_F(SpriteSwitcherTest, ShowsTheChosenLookOnItsOwnSprite) {
  SpriteSwitcher* switcher = MakeSwitcher();
  ASSERT_TRUE(switcher->spriteRenderer);
  // Each step moves to a different look, so a shape left over from the step before fails the
  // check.
  for (int index : {2, 0, 1}) {
    switcher->SwitchSprite(index);
    EXPECT_EQ(switcher->Index, index);
    EXPECT_EQ(switcher->spriteRenderer->shape.kind, switcher->SpriteFrames[index].shape.kind) << "look " << index;
    EXPECT_EQ(switcher->spriteRenderer->size.y, switcher->SpriteFrames[index].size.y) << "look " << index;
  }
}

TEST_F(SpriteSwitcherTest, AnIndexTheListDoesNotHoldChangesNothing) {
  SpriteSwitcher* switcher = MakeSwitcher();
  switcher->SwitchSprite(1);
  // With three looks, -1 lies just below the list, 3 is the first index past its end and 40 is far
  // beyond.
  for (int index : {-1, 3, 40}) {
    switcher->SwitchSprite(index);
    EXPECT_EQ(switcher->Index, 1) << "index " << index;
    EXPECT_EQ(switcher->spriteRenderer->shape.kind, ShapeKind::RoundedRectangle) << "index " << index;
  }
  // In an empty list even 0 is out of range, and Index keeps its old 1 although no look is left
  // there.
  switcher->SpriteFrames.clear();
  switcher->SwitchSprite(0);
  EXPECT_EQ(switcher->Index, 1);
}

TEST_F(SpriteSwitcherTest, SetColorTintsTheSpriteAndSurvivesASwitch) {
  SpriteSwitcher* switcher = MakeSwitcher();
  const Color tint{0.2f, 0.4f, 0.6f, 1.0f};
  switcher->SetColor(tint);
  switcher->SwitchSprite(2);
  EXPECT_EQ(switcher->spriteRenderer->color, tint);
}

TEST_F(SpriteSwitcherTest, SeveralSwitchersFollowOneIndex) {
  SpriteSwitcher* first = MakeSwitcher();
  SpriteSwitcher* second = MakeSwitcher();
  auto* group = Make("group")->AddComponent<SeveralSpriteSwitcher>();
  group->Switchers = {first, second};
  group->SwitchSprite(2);
  EXPECT_EQ(first->Index, 2);
  EXPECT_EQ(second->Index, 2);
  EXPECT_EQ(second->spriteRenderer->shape.kind, ShapeKind::Circle);
}

}  // namespace
}  // namespace deepdrill
