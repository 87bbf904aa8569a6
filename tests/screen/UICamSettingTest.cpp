// The UI camera set to one world unit per screen pixel.

#include <gtest/gtest.h>

#include "ScreenEngine.h"
#include "platform/Camera.h"
#include "platform/Math.h"
#include "screen/UICamSetting.h"

namespace deepdrill {
namespace {

using platform::Vector2;
using test::ScreenEngine;

// Adds the setting to an object that already holds a camera and checks it at once, without a
// frame, so the camera must be added first. The orthographic size is half the view's height: 2048
// pixels give 1024, hence 2048 units over 2048 pixels.
TEST(UICamSettingTest, OneWorldUnitPerScreenPixel) {
  for (const Vector2 screen : {Vector2{720, 1280}, Vector2{1536, 2048}}) {
    ScreenEngine engine(static_cast<int>(screen.x), static_cast<int>(screen.y));
    platform::GameObject* holder = engine.Make("UICamera");
    auto* camera = holder->AddComponent<platform::Camera>();
    auto* setting = holder->AddComponent<UICamSetting>();
    EXPECT_EQ(setting->cam.Get(), camera);
    EXPECT_FLOAT_EQ(camera->orthographicSize, screen.y * 0.5f);
    EXPECT_FLOAT_EQ(camera->PixelsPerUnit(), 1.0f);
    EXPECT_EQ(camera->farClipPlane, 3000.0f);
  }
}

}  // namespace
}  // namespace deepdrill
