// Fades and colour changes of UI components.

#include <gtest/gtest.h>

#include "UiTestScene.h"
#include "platform/CanvasGroup.h"
#include "platform/Engine.h"
#include "platform/Tween.h"
#include "platform/UiTweens.h"

namespace deepdrill::platform {
namespace {

class UiTweensTest : public test::UiFixture {};

TEST_F(UiTweensTest, FadesAndColoursReachTheirEndAndLeaveTheRestAlone) {
  GameObject* canvas = MakeCanvas();
  auto* group = canvas->AddComponent<CanvasGroup>();
  Image* faded = MakeImage("Faded", canvas, {0, 0}, {10, 10});
  Image* coloured = MakeImage("Coloured", canvas, {0, 0}, {10, 10});
  faded->color = {0.2f, 0.4f, 0.6f, 1.0f};

  // Linear easing lets the halfway values be worked out: 15 frames cover half of the 0.5 s, so the
  // faded image's alpha is 1 - 0.75 * 0.5 = 0.625. The coloured image starts white, which puts its
  // green at 0.5.
  UiTweens::FadeTo(*group, 0.0f, 0.5f).SetEase(Ease::Linear);
  UiTweens::FadeTo(*faded, 0.25f, 0.5f).SetEase(Ease::Linear);
  const Color target{1.0f, 0.0f, 0.5f, 0.5f};
  Tween colour = UiTweens::ColorTo(*coloured, target, 0.5f).SetEase(Ease::Linear);
  RunFrames(15);
  EXPECT_NEAR(group->alpha, 0.5f, 0.02f);
  EXPECT_NEAR(faded->color.a, 0.625f, 0.02f);
  EXPECT_NEAR(coloured->color.g, 0.5f, 0.02f);
  // With 35 frames run in all, the tweens are past their end. The comparisons are now exact, so
  // the last step has to write the end value itself and not a rounded one.
  RunFrames(20);
  EXPECT_EQ(group->alpha, 0.0f);
  EXPECT_EQ(faded->color, (Color{0.2f, 0.4f, 0.6f, 0.25f}));
  EXPECT_EQ(coloured->color, target);
  EXPECT_FALSE(colour.IsActive());
}

TEST_F(UiTweensTest, ATweenDiesWithItsComponent) {
  GameObject* canvas = MakeCanvas();
  Image* image = MakeImage("Image", canvas, {0, 0}, {10, 10});
  int completions = 0;
  Tween fade = UiTweens::FadeTo(*image, 0.0f, 1.0f).OnComplete([&] { ++completions; });
  RunFrames(5);
  // The image goes 5 frames into a one-second fade. The 90 frames that follow would have finished
  // it, so a count of zero shows that the tween was dropped, not completed.
  Destroy(image);
  RunFrames(90);
  EXPECT_FALSE(fade.IsActive());
  EXPECT_EQ(completions, 0);

  Image* other = MakeImage("Other", canvas, {0, 0}, {10, 10});
  Tween killed = UiTweens::ColorTo(*other, Color::Black(), 1.0f);
  Tweens::KillTarget(other);
  RunFrames(90);
  EXPECT_FALSE(killed.IsActive());
  EXPECT_EQ(other->color, Color::White());
}

}  // namespace
}  // namespace deepdrill::platform
