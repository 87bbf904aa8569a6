// World objects laid out at a share of the view's width keep that share when the screen
// changes shape, also those hidden until later.

#include "screen/ResolutionPosition.h"

#include <gtest/gtest.h>

#include "ScreenEngine.h"
#include "platform/Screen.h"
#include "platform/Transform.h"

namespace deepdrill {
namespace {

using test::ScreenEngine;

TEST(ResolutionPositionTest, TheSidewaysPlaceFollowsTheScreensShapeAndOnlyThat) {
  ScreenEngine engine(720, 1280);
  ResolutionManager* manager = engine.MakeManager();
  platform::GameObject* shown = engine.Make("Shown");
  shown->GetTransform().SetLocalPosition({2.0f, 3.0f, 1.0f});
  shown->AddComponent<ResolutionPosition>();
  // Made hidden, laid out for the reference screen, and shown only after a resize.
  platform::GameObject* hidden = engine.Make("Hidden");
  hidden->GetTransform().SetLocalPosition({-1.5f, 0.0f, 0.0f});
  hidden->SetActive(false);
  hidden->AddComponent<ResolutionPosition>()->laidOutForRate = manager->sizeRateY();
  engine.RunFrames(1);

  platform::Screen::SetSize(768, 1024);  // 4/3 of the reference's width share
  engine.RunFrames(1);
  const float ratio = (768.0f / 1024.0f) / (720.0f / 1280.0f);
  EXPECT_NEAR(shown->GetTransform().LocalPosition().x, 2.0f * ratio, 1e-5f);
  EXPECT_EQ(shown->GetTransform().LocalPosition().y, 3.0f) << "up and down it stays";
  EXPECT_EQ(shown->GetTransform().LocalPosition().z, 1.0f);
  hidden->SetActive(true);
  EXPECT_NEAR(hidden->GetTransform().LocalPosition().x, -1.5f * ratio, 1e-5f) << "shown, it takes up the screen of now";

  platform::Screen::SetSize(720, 1280);
  engine.RunFrames(1);
  EXPECT_NEAR(shown->GetTransform().LocalPosition().x, 2.0f, 1e-5f);
  EXPECT_NEAR(hidden->GetTransform().LocalPosition().x, -1.5f, 1e-5f);
}

}  // namespace
}  // namespace deepdrill
