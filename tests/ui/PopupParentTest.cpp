// The opening punch: only when asked, starting after the frame, and ending exactly on the
// popup's own scale.

#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "platform/GameObject.h"
#include "ui/PopupParent.h"

namespace deepdrill {
namespace {

using PopupParentTest = test::EngineFixture;

TEST_F(PopupParentTest, OpenPunchesTheScaleOnlyWhenAnimatedAndSettlesBackOnIt) {
  for (bool animated : {false, true}) {
    platform::GameObject* popup = Make("Popup");
    popup->GetTransform().SetLocalScale({2.0f, 2.0f, 2.0f});
    popup->AddComponent<PopupParent>()->OpenPopup(animated);
    RunFrames(1);
    EXPECT_FLOAT_EQ(popup->GetTransform().LocalScale().x, 2.0f) << "moved in the frame it opened";

    float widest = 0.0f;
    for (int frame = 0; frame < 30; ++frame) {  // 0.5 s, well past the 0.2 s punch
      RunFrames(1);
      const float x = popup->GetTransform().LocalScale().x;
      widest = std::max(widest, std::abs(x - 2.0f));
    }
    if (animated) {
      EXPECT_GT(widest, 0.05f);
      EXPECT_LT(widest, 0.4f);
    } else {
      EXPECT_EQ(widest, 0.0f);
    }
    const platform::Vector3 end = popup->GetTransform().LocalScale();
    EXPECT_FLOAT_EQ(end.x, 2.0f) << animated;
    EXPECT_FLOAT_EQ(end.y, 2.0f) << animated;
    platform::Destroy(popup);
  }
}

}  // namespace
}  // namespace deepdrill
