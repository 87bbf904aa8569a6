// Screen-to-world conversions of the orthographic camera and the choice of the main camera.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineFixture.h"
#include "platform/Camera.h"
#include "platform/Engine.h"
#include "platform/Screen.h"

namespace deepdrill::platform {
namespace {

// One absolute tolerance serves world units and pixels alike, and it leaves room for float
// rounding at coordinates as large as 1920.
constexpr float kTolerance = 1e-3f;

// Compares axis by axis, so a failure shows which axis is off, and the label tells which point it
// was.
void ExpectNear(Vector3 actual, Vector3 expected, const std::string& what) {
  EXPECT_NEAR(actual.x, expected.x, kTolerance) << what;
  EXPECT_NEAR(actual.y, expected.y, kTolerance) << what;
  EXPECT_NEAR(actual.z, expected.z, kTolerance) << what;
}

class CameraTest : public test::EngineFixture {
 protected:
  // The engine makes the object and ends it through Destroy, so the returned pointer is for use
  // only until then. With the default tag the camera can become Main only as the fallback.
  Camera* AddCamera(const std::string& name, Vector3 position, float size, const std::string& tag = "Untagged") {
    GameObject* object = Engine::Current().CreateGameObject(name);
    object->SetTag(tag);
    object->GetTransform().SetPosition(position);
    auto* camera = object->AddComponent<Camera>();
    camera->orthographicSize = size;
    return camera;
  }
};

TEST_F(CameraTest, ScreenCornersMapToTheVisibleRectangle) {
  struct Case {
    const char* name;
    int widthPx;
    int heightPx;
    float size;
    Vector3 position;
  };
  const Case cases[] = {
      {"portrait phone, camera at the origin", 720, 1280, 5.0f, {0, 0, -10}},
      {"tablet, camera down the shaft", 1536, 2048, 6.0f, {1.5f, -40.0f, -10}},
      {"landscape, zoomed in", 1920, 1080, 2.0f, {-3, 7.37f, -4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Screen::SetSize(c.widthPx, c.heightPx);
    Camera* camera = AddCamera(c.name, c.position, c.size);
    const float w = static_cast<float>(c.widthPx);
    const float h = static_cast<float>(c.heightPx);
    // The orthographic size is half the visible height, and the width follows from the aspect. For
    // the phone, 5 * 720 / 1280 gives 2.8125, so the view spans x from -2.8125 to 2.8125 and y
    // from -5 to 5.
    const float halfWidth = c.size * w / h;
    EXPECT_EQ(camera->PixelWidth(), c.widthPx);
    EXPECT_EQ(camera->PixelHeight(), c.heightPx);
    EXPECT_NEAR(camera->Aspect(), w / h, 1e-6f);
    // Twice the size fills the screen from bottom to top: 1280 / (2 * 5) is 128 pixels a unit on
    // the phone.
    EXPECT_NEAR(camera->PixelsPerUnit(), h / (2.0f * c.size), 1e-3f);
    const Vector3 p = c.position;
    // A screen z of 0 lies in the camera's own plane, so the expected world z is the camera's.
    // Screen y counts up from the bottom.
    ExpectNear(camera->ScreenToWorldPoint({0, 0, 0}), {p.x - halfWidth, p.y - c.size, p.z}, "bottom left");
    ExpectNear(camera->ScreenToWorldPoint({w, h, 0}), {p.x + halfWidth, p.y + c.size, p.z}, "top right");
    ExpectNear(camera->ScreenToWorldPoint({0, h, 0}), {p.x - halfWidth, p.y + c.size, p.z}, "top left");
    ExpectNear(camera->ScreenToWorldPoint({w / 2, h / 2, 0}), p, "centre");
    ExpectNear(camera->WorldToScreenPoint({p.x - halfWidth, p.y - c.size, p.z}), {0, 0, 0}, "bottom left back");
    Engine::Current().Destroy(&camera->GetGameObject());
  }
}

TEST_F(CameraTest, ConversionsRoundTripAndKeepDepth) {
  Screen::SetSize(720, 1280);
  Camera* camera = AddCamera("camera", {0.4f, -12.0f, -10}, 5.0f);
  struct Pose {
    const char* name;
    Quaternion rotation;
  };
  // Euler takes degrees, as the quarter turn shows, so the shaken pose is off by only hundredths
  // of a degree.
  const Pose poses[] = {
      {"upright", Quaternion::Identity()},
      {"shaken", Quaternion::Euler(0.03f, -0.02f, 0.05f)},
      {"turned a quarter", Quaternion::Euler(0, 0, 90)},
  };
  const Vector3 worldPoints[] = {{0, 0, 0}, {-2.5f, -14.0f, -5}, {3.1f, -7.2f, 20}};
  for (const Pose& pose : poses) {
    camera->GetTransform().SetRotation(pose.rotation);
    for (const Vector3& world : worldPoints) {
      ExpectNear(camera->ScreenToWorldPoint(camera->WorldToScreenPoint(world)), world, pose.name);
    }
  }
  // A quarter turn about z makes the screen's right the world's up.
  const Vector3 aboveCentre = camera->WorldToScreenPoint(camera->GetTransform().Position() + Vector3{0, 1, 0});
  // Needs the pose the loop leaves behind, the quarter turn. One unit is 1280 / 10 = 128 pixels,
  // so the point lands at x = 360 + 128 = 488, at mid-height and with no depth.
  ExpectNear(aboveCentre, {360.0f + camera->PixelsPerUnit(), 640.0f, 0}, "world up after a quarter turn");

  camera->GetTransform().SetRotation(Quaternion::Identity());
  // Screen z is the distance in front of the camera, which looks along +z.
  EXPECT_NEAR(camera->WorldToScreenPoint({0, 0, -5}).z, 5.0f, kTolerance);
  // A depth of 10 from a camera at z = -10 comes out at world z = 0, whatever the pixel.
  EXPECT_NEAR(camera->ScreenToWorldPoint({100, 200, 10}).z, 0.0f, kTolerance);
  camera->nearClipPlane = 0.3f;
  camera->farClipPlane = 30.0f;
  // Clip distances count from the camera at z = -10, not from the origin: z = -5 is 5 ahead and
  // inside 0.3 to 30, z = -10 is 0 ahead and too near, z = 25 is 35 ahead and too far.
  EXPECT_TRUE(camera->IsWithinClipPlanes({0, 0, -5}));
  EXPECT_FALSE(camera->IsWithinClipPlanes({0, 0, -10}));
  EXPECT_FALSE(camera->IsWithinClipPlanes({0, 0, 25}));
}

// Many points at once land exactly where one point at a time lands, the camera turned or not.
TEST_F(CameraTest, ManyPointsToTheScreenAtOnceLandWhereEachAloneDoes) {
  Screen::SetSize(720, 1280);
  Camera* camera = AddCamera("camera", {0.4f, -12.0f, -10}, 5.0f);
  const std::vector<Vector3> worldPoints = {{0, 0, 0}, {-2.5f, -14.0f, -5}, {3.1f, -7.2f, 20}, {1.0f / 3.0f, -0.1f, 0}};
  for (const Quaternion rotation : {Quaternion::Identity(), Quaternion::Euler(0.03f, -0.02f, 0.05f)}) {
    camera->GetTransform().SetRotation(rotation);
    // WorldToScreenPoints overwrites the points it is given, so it gets a copy and the originals
    // stay for the single calls.
    std::vector<Vector3> batch = worldPoints;
    camera->WorldToScreenPoints(batch);
    for (std::size_t i = 0; i < worldPoints.size(); ++i) {
      EXPECT_EQ(batch[i], camera->WorldToScreenPoint(worldPoints[i])) << "point " << i;
    }
  }
}

TEST_F(CameraTest, MainPrefersTheTaggedEnabledCamera) {
  EXPECT_EQ(Camera::Main(), nullptr);
  Camera* ui = AddCamera("ui", {0, 0, -10}, 640.0f);
  EXPECT_EQ(Camera::Main(), ui) << "without a tagged camera, the first enabled one";
  Camera* disabledMain = AddCamera("disabled main", {0, 0, -10}, 5.0f, Camera::kMainCameraTag);
  // Switched off before Main is asked again, so this tagged camera is passed over although it was
  // made before the other one.
  disabledMain->SetEnabled(false);
  Camera* main = AddCamera("main", {0, 0, -10}, 5.0f, Camera::kMainCameraTag);
  EXPECT_EQ(Camera::Main(), main);
  disabledMain->SetEnabled(true);
  EXPECT_EQ(Camera::Main(), main) << "the cached camera stays while it qualifies";
  Engine::Current().Destroy(&main->GetGameObject());
  EXPECT_EQ(Camera::Main(), disabledMain) << "searched again once the cached one is gone";
  // Hiding the object disqualifies its camera. No tagged one is left, so the choice falls back to
  // the untagged camera.
  disabledMain->GetGameObject().SetActive(false);
  EXPECT_EQ(Camera::Main(), ui);
}

}  // namespace
}  // namespace deepdrill::platform
