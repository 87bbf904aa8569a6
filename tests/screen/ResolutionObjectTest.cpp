// World objects scaled by the screen's aspect against the reference.

#include <gtest/gtest.h>

#include "ScreenEngine.h"
#include "platform/Math.h"
#include "screen/ResolutionObject.h"

namespace deepdrill {
namespace {

using platform::Vector3;
using test::ScreenEngine;

// Adds the component to an object with an authored scale and reads the result at once, with no
// frame run, so the manager and the scale must be in place before the component is. Both x and y
// come from the authored x, and z becomes 1: on the pad 2 * 0.75 / 0.5625 = 2.667 for both,
// whatever y was.
TEST(ResolutionObjectTest, ScalesByTheAspectAgainstTheReference) {
  struct Case {
    const char* name;
    int widthPx;
    int heightPx;
    float expectedScale;  // from an authored scale of (2, 3, 4)
  };
  const Case cases[] = {
      {"reference aspect", 1080, 1920, 2.0f},
      {"pad is wider: larger", 1536, 2048, 2.0f * 0.75f / 0.5625f},
      {"tall phone is narrower: smaller", 1125, 2436, 2.0f * (1125.0f / 2436.0f) / 0.5625f},
  };
  for (const Case& c : cases) {
    ScreenEngine engine(c.widthPx, c.heightPx);
    engine.MakeManager();
    platform::GameObject* object = engine.Make("Block");
    object->GetTransform().SetLocalScale({2.0f, 3.0f, 4.0f});
    object->AddComponent<ResolutionObject>();
    const Vector3 scale = object->GetTransform().LocalScale();
    EXPECT_NEAR(scale.x, c.expectedScale, 1e-4f) << c.name;
    EXPECT_NEAR(scale.y, c.expectedScale, 1e-4f) << c.name;
    EXPECT_EQ(scale.z, 1.0f) << c.name;
  }
  // A pad screen is used because a manager would have changed the scale here; on the reference
  // aspect x would stay 2 either way.
  ScreenEngine engine(1536, 2048);
  platform::GameObject* alone = engine.Make("Block");
  alone->GetTransform().SetLocalScale({2.0f, 3.0f, 4.0f});
  alone->AddComponent<ResolutionObject>();
  EXPECT_EQ(alone->GetTransform().LocalScale(), (Vector3{2.0f, 3.0f, 4.0f})) << "no manager, no change";
}

}  // namespace
}  // namespace deepdrill
