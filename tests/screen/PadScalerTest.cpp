// A container shrunk on pad-shaped screens, its items placed again once the frame is over.

#include <gtest/gtest.h>

#include <string>

#include "ScreenEngine.h"
#include "platform/Canvas.h"
#include "platform/Recorder.h"
#include "platform/RectTransform.h"
#include "platform/Screen.h"
#include "screen/ObjectResolutionUI.h"
#include "screen/PadScaler.h"

namespace deepdrill {
namespace {

using platform::Vector2;
using platform::Vector3;
using test::ScreenEngine;

// Puts an item under a shrinking container and checks the container's scale together with the
// item's place. The item is placed by its own start, and on a pad the scaler then places it a
// second time with the inverse of its scale, so the expected pad numbers carry both placements.
// The first test reads the position inside the frame and again after it to tell the two apart. The
// second resizes a running engine and expects the results of a fresh start on that screen.
constexpr float kTolerance = 1e-3f;

TEST(PadScalerTest, ShrinksOnPadsAndPlacesItemsAgainAfterTheFrame) {
  struct Case {
    const char* name;
    int widthPx;
    int heightPx;
    bool withManager;
    Vector3 expectedScale;
    Vector2 seenInLateUpdate;  // where the item's own start put it
    Vector2 expectedAfter;     // after the frame's end
  };
  // Item: TopLeft, length (100, 60), correction (20, 40); container scale 0.8, x scale 1.5.
  const Case cases[] = {
      // Canvas 720 x 960, sizeRateX 0.75. Own start: correction (15, 30), v = (65, 60).
      // Again with 1 / 0.8: correction (11.25, 22.5), v = (61.25, 52.5), all x 1.25.
      {"pad: the x scale shrunk on both axes",
       1536,
       2048,
       true,
       {1.2f, 1.2f, 1.0f},
       {65 - 360, 480 - 60},
       {(61.25f - 360) * 1.25f, (480 - 52.5f) * 1.25f}},
      {"tall phone", 1080, 1920, true, {1.5f, 2.0f, 1.0f}, {70 - 360, 640 - 70}, {70 - 360, 640 - 70}},
      {"pad without a resolution manager", 1536, 2048, false, {1.5f, 2.0f, 1.0f}, {7, 9}, {7, 9}},
  };
  for (const Case& c : cases) {
    // Made before the engine, so the probe can still write to it while the engine goes.
    test::CallLog log;
    // The probe's callback writes here through a reference, so like the log it has to outlive the
    // engine. Zero means not read yet, which works because the places expected in late update all
    // lie away from the origin.
    Vector3 seen{};
    ScreenEngine engine(c.widthPx, c.heightPx);
    if (c.withManager) engine.MakeManager();
    platform::GameObject* root = engine.Make("Canvas");
    root->AddComponent<platform::Canvas>();
    platform::GameObject* container = engine.Make("Panel", root);
    // The two axes differ so that the source of the result shows: on a pad both become 1.5 x 0.8 =
    // 1.2, while shrinking each axis by itself would leave y at 1.6.
    container->GetTransform().SetLocalScale({1.5f, 2.0f, 1.0f});
    platform::GameObject* item = engine.Make("Item", container);
    // Neither coordinate is zero, so the case without a manager can tell an untouched item from
    // one at a default position.
    item->GetTransform().SetLocalPosition(Vector3{7.0f, 9.0f, 0.0f});
    auto* element = item->AddComponent<ObjectResolutionUI>();
    element->canvas = root->GetComponent<platform::RectTransform>();
    element->objectLengthVector = {100, 60};
    element->CorrectionVector = {20, 40};
    auto* scaler = container->AddComponent<PadScaler>();
    scaler->scale = 0.8f;
    scaler->RePositioningItems = {element};

    engine.Make("Probe")->AddComponent<test::Recorder>(log, "probe")->onLateUpdate = [&] {
      // Only the first reading is kept, so running more frames would not overwrite it.
      if (seen == Vector3{}) seen = item->GetTransform().LocalPosition();
    };
    engine.RunFrames(1);

    const Vector3 scale = container->GetTransform().LocalScale();
    EXPECT_NEAR(scale.x, c.expectedScale.x, kTolerance) << c.name;
    EXPECT_NEAR(scale.y, c.expectedScale.y, kTolerance) << c.name;
    EXPECT_NEAR(scale.z, c.expectedScale.z, kTolerance) << c.name;
    EXPECT_NEAR(seen.x, c.seenInLateUpdate.x, kTolerance) << c.name;
    EXPECT_NEAR(seen.y, c.seenInLateUpdate.y, kTolerance) << c.name;
    // The end-of-frame placement is done by now. On the pad x is (61.25 - 360) x 1.25 = -373.4375,
    // against the -295 seen in late update.
    const Vector3 after = item->GetTransform().LocalPosition();
    EXPECT_NEAR(after.x, c.expectedAfter.x, kTolerance) << c.name;
    EXPECT_NEAR(after.y, c.expectedAfter.y, kTolerance) << c.name;
  }
}

TEST(PadScalerTest, AResizeShrinksOrGrowsBackAndPlacesTheItemsForTheNewShape) {
  ScreenEngine engine(1080, 1920);
  engine.MakeManager();
  platform::GameObject* root = engine.Make("Canvas");
  root->AddComponent<platform::Canvas>();
  platform::GameObject* container = engine.Make("Panel", root);
  container->GetTransform().SetLocalScale({1.5f, 2.0f, 1.0f});
  platform::GameObject* item = engine.Make("Item", container);
  auto* element = item->AddComponent<ObjectResolutionUI>();
  element->canvas = root->GetComponent<platform::RectTransform>();
  element->objectLengthVector = {100, 60};
  element->CorrectionVector = {20, 40};
  auto* scaler = container->AddComponent<PadScaler>();
  scaler->scale = 0.8f;
  scaler->RePositioningItems = {element};
  engine.RunFrames(1);
  const Vector3 phoneAt = item->GetTransform().LocalPosition();

  // The second round shows whether a result builds on the previous one: shrinking an already
  // shrunk 1.2 would give 0.96.
  for (int round = 0; round < 2; ++round) {
    const std::string name = "round " + std::to_string(round);
    platform::Screen::SetSize(1536, 2048);
    engine.RunFrames(1);
    const Vector3 padScale = container->GetTransform().LocalScale();
    EXPECT_NEAR(padScale.x, 1.2f, kTolerance) << name;
    EXPECT_NEAR(padScale.y, 1.2f, kTolerance) << name;
    // As a start on the pad places it: its own placement, then again with 1 / 0.8.
    const Vector3 padAt = item->GetTransform().LocalPosition();
    EXPECT_NEAR(padAt.x, (61.25f - 360) * 1.25f, kTolerance) << name;
    EXPECT_NEAR(padAt.y, (480 - 52.5f) * 1.25f, kTolerance) << name;

    platform::Screen::SetSize(1080, 1920);
    engine.RunFrames(1);
    const Vector3 phoneScale = container->GetTransform().LocalScale();
    EXPECT_NEAR(phoneScale.x, 1.5f, kTolerance) << name << ": the scale it was made with";
    // This axis proves the return: growing back from the shrunk value, 1.2 / 0.8, would give 1.5
    // here and lose the 2.0.
    EXPECT_NEAR(phoneScale.y, 2.0f, kTolerance) << name;
    EXPECT_NEAR(item->GetTransform().LocalPosition().x, phoneAt.x, kTolerance) << name;
    EXPECT_NEAR(item->GetTransform().LocalPosition().y, phoneAt.y, kTolerance) << name;
  }
}

}  // namespace
}  // namespace deepdrill
