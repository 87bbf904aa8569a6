// One frame's picture: the clear colour, which world drawables are drawn, in what order,
// and through which map.

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "platform/Camera.h"
#include "platform/Canvas.h"
#include "platform/Drawable.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/RenderSystem.h"
#include "platform/SoftwareRenderer.h"
#include "platform/SpriteRenderer.h"
#include "platform/Transform.h"

namespace deepdrill::platform {
namespace {

// Test-only drawable that writes its label to a shared list when drawn, and keeps where
// its origin landed on screen.
class DrawRecorder : public Drawable {
 public:
  // The list is held by reference, so every recorder of a test appends to the same one and its
  // order is the draw order across objects. It has to outlive the recorders.
  DrawRecorder(std::vector<std::string>& log, std::string label) : log_(log), label_(std::move(label)) {}
  void Draw(DrawContext& context) override {
    log_.push_back(label_);
    // The object's own origin is mapped through the transform the pass supplies: the camera's
    // mapping for a world drawable, canvas pixels for one under a canvas.
    originPx = context.ToScreen(GetTransform()).Apply({0, 0});
    alpha = context.alpha;
    if (onDraw) onDraw();
  }
  Vector2 originPx{};
  float alpha = 0.0f;
  // Empty unless a test sets it. It runs last in Draw, so the label is already logged when the
  // callback changes the scene in mid-frame.
  std::function<void()> onDraw;

 private:
  std::vector<std::string>& log_;
  std::string label_;
};

// The tests build a scene, call DrawFrame directly instead of through the engine's frame, and
// compare the labels in log_ or the pixels in renderer_ with what is expected. Objects are drawn
// without having gone through a frame first.
class RenderSystemTest : public test::EngineFixture {
 protected:
  Camera* AddCamera(Color background = Color::Black()) {
    GameObject* object = Make("Main Camera");
    object->SetTag(Camera::kMainCameraTag);
    // At z -10, an object at z 0 lies 10 units ahead, one at -9 a single unit ahead, and one at
    // -20 lies 10 units behind. The depths chosen in the tests rest on this.
    object->GetTransform().SetPosition({0, 0, -10});
    auto* camera = object->AddComponent<Camera>();
    // The size is half the visible height: 2 * 6.4 = 12.8 units over 1280 pixels.
    camera->orthographicSize = 6.4f;  // 100 pixels a unit on the 1280 pixel high screen
    camera->backgroundColor = background;
    return camera;
  }
  DrawRecorder* AddRecorder(const std::string& label, float z, int sortingOrder = 0, GameObject* parent = nullptr) {
    GameObject* object = Make(label, parent);
    // The position is local, so z is the world depth only for a recorder without a parent or under
    // one at depth 0.
    object->GetTransform().SetLocalPosition({0, 0, z});
    auto* recorder = object->AddComponent<DrawRecorder>(log_, label);
    recorder->sortingOrder = sortingOrder;
    return recorder;
  }
  // Joins the labels with single spaces, giving an empty string when nothing was drawn. A drawable
  // drawn twice would show up twice.
  std::string Drawn() const {
    std::string out;
    for (const auto& l : log_) out += (out.empty() ? "" : " ") + l;
    return out;
  }

  SoftwareRenderer renderer_;
  std::vector<std::string> log_;
};

// The first frame has no camera and clears to opaque black. The second takes the camera's colour
// scaled to bytes: 0.2 * 255 = 51, 0.4 * 255 = 102, 0.6 * 255 = 153.
TEST_F(RenderSystemTest, FrameClearsToTheMainCameraColourOrBlack) {
  RenderSystem::DrawFrame(renderer_);
  EXPECT_EQ(renderer_.PixelAt(5, 5), (std::array<std::uint8_t, 4>{0, 0, 0, 255}));
  AddCamera({0.2f, 0.4f, 0.6f, 1});
  RenderSystem::DrawFrame(renderer_);
  EXPECT_EQ(renderer_.PixelAt(5, 5), (std::array<std::uint8_t, 4>{51, 102, 153, 255}));
}

TEST_F(RenderSystemTest, WithoutACameraNoWorldDrawableIsDrawn) {
  AddRecorder("a", 0);
  RenderSystem::DrawFrame(renderer_);
  EXPECT_EQ(Drawn(), "");
}

// Three keys decide the order, each breaking ties of the one before. In the second case "far" has
// sorting order 9 against -5, yet is drawn first because z 5 is farther than z 1.
TEST_F(RenderSystemTest, WorldDrawsFarToNearThenBySortingOrderThenCreation) {
  struct Item {
    const char* label;
    float z;
    int sortingOrder;
  };
  struct Case {
    const char* name;
    std::vector<Item> items;  // in creation order
    const char* drawn;
  };
  const Case cases[] = {
      {"far first whatever the creation order", {{"near", 1, 0}, {"far", 5, 0}, {"middle", 3, 0}}, "far middle near"},
      {"depth wins over sorting order", {{"near", 1, -5}, {"far", 5, 9}}, "far near"},
      {"same depth: higher sorting order on top", {{"top", 2, 3}, {"bottom", 2, -1}, {"zero", 2, 0}},
       "bottom zero top"},
      {"same depth and order: creation order", {{"first", 2, 1}, {"second", 2, 1}, {"third", 2, 1}},
       "first second third"},
      {"negative depth is nearer", {{"behind", 0, 0}, {"front", -4, 0}}, "behind front"},
  };
  AddCamera();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<GameObject*> made;
    for (const Item& item : c.items) made.push_back(&AddRecorder(item.label, item.z, item.sortingOrder)->GetGameObject());
    // Labels of the case before would otherwise lead the joined string.
    log_.clear();
    RenderSystem::DrawFrame(renderer_);
    EXPECT_EQ(Drawn(), c.drawn);
    // Each case clears its own objects and runs a frame so that the destruction is carried out;
    // leftovers would be drawn in the next case. The camera is shared and stays.
    for (GameObject* object : made) Destroy(object);
    RunFrames(1);
  }
}

// Each recorder but "shown" and the canvas child fails exactly one condition, so an extra label in
// the result names the check that let it through.
TEST_F(RenderSystemTest, OnlyActiveEnabledWorldDrawablesWithinTheClipPlanesAreDrawn) {
  AddCamera();
  AddRecorder("shown", 0);
  AddRecorder("inactive", 0)->GetGameObject().SetActive(false);
  AddRecorder("disabled", 0)->SetEnabled(false);
  GameObject* hiddenParent = Make("hidden parent");
  AddRecorder("under inactive parent", 0, 0, hiddenParent);
  hiddenParent->SetActive(false);
  AddRecorder("behind the camera", -20);
  AddRecorder("past the far plane", 2000);
  // No frame runs between Destroy and DrawFrame, so a destroyed object must drop out of the
  // picture from the call on, not from the end of a frame.
  Destroy(&AddRecorder("destroyed", 0)->GetGameObject());
  GameObject* canvas = Make("Canvas");
  canvas->AddComponent<Canvas>();
  AddRecorder("under a canvas", 0, 0, canvas);
  RenderSystem::DrawFrame(renderer_);
  EXPECT_EQ(Drawn(), "shown under a canvas") << "the canvas child only in the UI pass";
}

// Sorting orders and depth are set against the expected result: the label has order -100, while
// "near" has order 100 and sits one unit in front of the camera. The label still comes last,
// because canvases are a separate pass after the world.
TEST_F(RenderSystemTest, CanvasesDrawOverTheWorldInScreenPixels) {
  struct Case {
    const char* name;
    bool withCamera;
    const char* drawn;
  };
  const Case cases[] = {{"over the nearest world drawable", true, "near label"},
                        {"without a camera, the canvas alone", false, "label"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Camera* camera = c.withCamera ? AddCamera() : nullptr;
    GameObject* canvas = Make("Canvas");
    canvas->AddComponent<Canvas>();
    DrawRecorder* label = AddRecorder("label", 0, -100, canvas);
    // The canvas root is at (360, 640), so a local offset of (10, 20) lands on (370, 660), with or
    // without a camera.
    label->GetTransform().SetLocalPosition({10, 20, 0});
    GameObject* near = &AddRecorder("near", -9, 100)->GetGameObject();
    log_.clear();
    RenderSystem::DrawFrame(renderer_);
    EXPECT_EQ(Drawn(), c.drawn);
    // The canvas root sits at the screen centre, one pixel a canvas unit at 720 wide.
    EXPECT_NEAR(label->originPx.x, 370, 1e-3f);
    EXPECT_NEAR(label->originPx.y, 660, 1e-3f);
    Destroy(canvas);
    Destroy(near);
    // The camera has to go before the next case, which expects the world to stay undrawn for want
    // of one.
    if (camera != nullptr) Destroy(&camera->GetGameObject());
    RunFrames(1);
  }
}

// "first" is farther away and so drawn first; its callback deactivates "second" before that one's
// turn. The active state must therefore be checked just before each draw, not only when the
// frame's drawables are gathered.
TEST_F(RenderSystemTest, ADrawableSwitchedOffByAnEarlierOneIsSkipped) {
  AddCamera();
  DrawRecorder* first = AddRecorder("first", 5);
  DrawRecorder* second = AddRecorder("second", 1);
  first->onDraw = [second] { second->GetGameObject().SetActive(false); };
  RenderSystem::DrawFrame(renderer_);
  EXPECT_EQ(Drawn(), "first");
}

// The object is (1, 2) units from the camera's centre, which at 100 pixels a unit is (100, 200)
// pixels from the screen centre. The result is checked against WorldToScreenPoint as well as these
// numbers, so drawing and the camera's own conversion cannot drift apart together unnoticed.
TEST_F(RenderSystemTest, WorldIsMappedThroughTheMainCamera) {
  Camera* camera = AddCamera();
  camera->GetTransform().SetPosition({2, -3, -10});
  DrawRecorder* recorder = AddRecorder("a", 0);
  recorder->GetTransform().SetPosition({3, -1, 0});
  RenderSystem::DrawFrame(renderer_);
  const Vector3 expected = camera->WorldToScreenPoint({3, -1, 0});
  EXPECT_NEAR(recorder->originPx.x, expected.x, 1e-3f);
  EXPECT_NEAR(recorder->originPx.y, expected.y, 1e-3f);
  EXPECT_NEAR(recorder->originPx.x, 360 + 100, 1e-3f);
  EXPECT_NEAR(recorder->originPx.y, 640 + 200, 1e-3f);
  EXPECT_EQ(recorder->alpha, 1.0f);
}

// The near blue sprite is created before the far red one, so drawing in creation order would leave
// red on top at the centre pixel.
TEST_F(RenderSystemTest, NearerSpriteCoversFartherOneOnScreen) {
  AddCamera();
  const auto addSprite = [this](float z, Color fill) {
    GameObject* object = Make("sprite");
    object->GetTransform().SetPosition({0, 0, z});
    auto* sprite = object->AddComponent<SpriteRenderer>();
    sprite->shape.fill = fill;
  };
  addSprite(0.0f, {0, 0, 1, 1});
  addSprite(3.0f, {1, 0, 0, 1});
  RenderSystem::DrawFrame(renderer_);
  EXPECT_EQ(renderer_.PixelAt(360, 640), (std::array<std::uint8_t, 4>{0, 0, 255, 255}));
}

}  // namespace
}  // namespace deepdrill::platform
