// Images drawn through the UI pass into a renderer that records the triangles.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "UiTestScene.h"
#include "platform/CanvasGroup.h"
#include "platform/Image.h"
#include "platform/Painter.h"
#include "platform/UiRenderPass.h"

namespace deepdrill::platform {
namespace {

// Joins the UI scene of the base fixture to a recording renderer, so a test sets fields on an
// image, draws, and reads back the triangles.
class ImageTest : public test::UiFixture {
 protected:
  // Tests call this many times and expect the recorded draws to hold the latest pass only, so each
  // call opens a new frame before drawing.
  void DrawUi() {
    renderer_.BeginFrame(Color::Black());
    DrawContext context{renderer_, painter_, Affine2D::Identity(), 1.0f};
    UiRenderPass::Draw(context);
  }
  // A 200x100 image at the screen centre: pixels 260..460 across, 590..690 up.
  Image* MakeCentred() { return MakeImage("Image", MakeCanvas(), {0, 0}, {200, 100}); }

  // Must stay declared above the painter, which is constructed from it; members are initialised in
  // declaration order.
  test::CaptureRenderer renderer_;
  Painter painter_{renderer_};
};

// Compares the four edges rather than position and size, so the tolerance applies to each edge on
// its own.
void ExpectRect(const Rect& actual, const Rect& expected, float tolerance, const std::string& what) {
  EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
  EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
  EXPECT_NEAR(actual.XMax(), expected.XMax(), tolerance) << what;
  EXPECT_NEAR(actual.YMax(), expected.YMax(), tolerance) << what;
}

Rect UvBounds(const test::CaptureRenderer::Draw& draw) {
  // The extremes start inverted so that the first vertex replaces them all. A draw without
  // vertices would come out with a negative size, so callers first assert that something was
  // drawn.
  float u0 = 1e9f, u1 = -1e9f, v0 = 1e9f, v1 = -1e9f;
  for (const Vertex& v : draw.vertices) {
    u0 = std::min(u0, v.uv.x);
    u1 = std::max(u1, v.uv.x);
    v0 = std::min(v0, v.uv.y);
    v1 = std::max(v1, v.uv.y);
  }
  return {u0, v0, u1 - u0, v1 - v0};
}

TEST_F(ImageTest, FillAmountCropsTheRectangleAndTheTexture) {
  struct Case {
    const char* name;
    FillMethod method;
    int origin;
    float amount;
    Rect uv;
    Rect expectedPx;
    Rect expectedUv;  // v runs down from the texture's top row
  };
  const Rect whole{0, 0, 1, 1};
  // From the right, 0.25 of 200 pixels is 50, so the strip starts at 460 - 50 = 410 and its u at
  // 0.75. From the bottom, 0.4 keeps 40 pixels, and because v runs downwards that strip is v 0.6
  // to 1. With a partial uv the crop is taken inside it: half of the 0.5 width is 0.25, starting
  // at 0.5.
  const Case cases[] = {
      {"no fill method ignores the amount", FillMethod::None, 0, 0.3f, whole, {260, 590, 200, 100}, whole},
      {"from the left", FillMethod::Horizontal, 0, 0.25f, whole, {260, 590, 50, 100}, {0, 0, 0.25f, 1}},
      {"from the right", FillMethod::Horizontal, 1, 0.25f, whole, {410, 590, 50, 100}, {0.75f, 0, 0.25f, 1}},
      {"from the bottom", FillMethod::Vertical, 0, 0.4f, whole, {260, 590, 200, 40}, {0, 0.6f, 1, 0.4f}},
      {"from the top", FillMethod::Vertical, 1, 0.4f, whole, {260, 650, 200, 40}, {0, 0, 1, 0.4f}},
      {"above one is whole", FillMethod::Horizontal, 0, 1.5f, whole, {260, 590, 200, 100}, whole},
      {"part of a texture", FillMethod::Horizontal, 0, 0.5f, {0.5f, 0, 0.5f, 0.5f}, {260, 590, 100, 100},
       {0.5f, 0, 0.25f, 0.5f}},
  };
  Image* image = MakeCentred();
  // A nonzero texture selects the textured path; zero draws the shape instead.
  image->texture = 7;
  for (const Case& c : cases) {
    image->fillMethod = c.method;
    image->fillOrigin = c.origin;
    image->fillAmount = c.amount;
    image->uv = c.uv;
    DrawUi();
    ASSERT_EQ(renderer_.draws.size(), 1u) << c.name;
    EXPECT_EQ(renderer_.draws[0].texture, 7u) << c.name;
    ExpectRect(test::CaptureRenderer::Bounds(renderer_.draws[0]), c.expectedPx, 1e-3f, c.name);
    ExpectRect(UvBounds(renderer_.draws[0]), c.expectedUv, 1e-5f, c.name);
  }

  // The shape is laid in the same cropped rectangle (its soft rim may reach a pixel out).
  image->texture = 0;
  // The last row left only part of the texture selected, so the full range is put back.
  image->uv = whole;
  image->fillMethod = FillMethod::Horizontal;
  image->fillOrigin = 1;
  image->fillAmount = 0.25f;
  DrawUi();
  ASSERT_EQ(renderer_.draws.size(), 1u);
  ExpectRect(test::CaptureRenderer::Bounds(renderer_.draws[0]), {410, 590, 50, 100}, 1.5f, "shape");
}

TEST_F(ImageTest, NothingIsDrawnWhenEmptyOrInvisible) {
  struct Case {
    const char* name;
    float fillAmount;
    float colorAlpha;
    float groupAlpha;
  };
  // Each row spoils one factor and leaves the others at 1, so only that factor can explain the
  // empty draw. Not-a-number needs its own row because every ordered comparison with it is false,
  // which lets it slip past a plain "at or below zero" check.
  const Case cases[] = {
      {"fill amount 0", 0.0f, 1.0f, 1.0f},
      {"negative fill amount", -0.5f, 1.0f, 1.0f},
      {"fill amount not a number", std::numeric_limits<float>::quiet_NaN(), 1.0f, 1.0f},
      {"colour alpha 0", 1.0f, 0.0f, 1.0f},
      {"group alpha 0", 1.0f, 1.0f, 0.0f},
  };
  Image* image = MakeCentred();
  auto* group = image->GetGameObject().AddComponent<CanvasGroup>();
  // Some fill method must be set, since without one the fill amount is ignored.
  image->fillMethod = FillMethod::Vertical;
  for (bool textured : {false, true}) {
    image->texture = textured ? 3 : 0;
    for (const Case& c : cases) {
      image->fillAmount = c.fillAmount;
      image->color.a = c.colorAlpha;
      group->alpha = c.groupAlpha;
      DrawUi();
      EXPECT_TRUE(renderer_.draws.empty()) << c.name << (textured ? " (texture)" : " (shape)");
    }
    // Drawing again with all factors at 1 proves that the image was reachable and that the empty
    // results above came from the rows.
    image->fillAmount = 1.0f;
    image->color.a = 1.0f;
    group->alpha = 1.0f;
    DrawUi();
    EXPECT_EQ(renderer_.draws.size(), 1u) << "visible again" << (textured ? " (texture)" : " (shape)");
  }
}

TEST_F(ImageTest, ColourTintsTheShapeAndTheGroupAlphaFadesIt) {
  Image* image = MakeCentred();
  // Fill times colour gives 0.5, 0.5, 0.8 with alpha 0.5, and the group alpha halves that to 0.25.
  image->shape.fill = {0.5f, 1.0f, 1.0f, 1.0f};
  image->color = {1.0f, 0.5f, 0.8f, 0.5f};
  image->GetGameObject().AddComponent<CanvasGroup>()->alpha = 0.5f;
  DrawUi();
  ASSERT_EQ(renderer_.draws.size(), 1u);
  const auto& draw = renderer_.draws[0];
  // Only the highest alpha is checked, which leaves the soft rim free to fade, while red, green
  // and blue must hold at every vertex.
  EXPECT_NEAR(test::CaptureRenderer::MaxAlpha(draw), 0.25f, 1e-5f);
  for (const Vertex& v : draw.vertices) {
    EXPECT_NEAR(v.color.r, 0.5f, 1e-5f);
    EXPECT_NEAR(v.color.g, 0.5f, 1e-5f);
    EXPECT_NEAR(v.color.b, 0.8f, 1e-5f);
  }
  // The authored shape keeps its own colour for the next frame.
  EXPECT_EQ(image->shape.fill, (Color{0.5f, 1.0f, 1.0f, 1.0f}));

  // With a texture the shape's fill drops out: red stays 1.0 instead of 0.5, and alpha is still
  // 0.5 * 0.5 = 0.25.
  image->texture = 5;
  DrawUi();
  ASSERT_EQ(renderer_.draws.size(), 1u);
  for (const Vertex& v : renderer_.draws[0].vertices) {
    EXPECT_EQ(v.color, (Color{1.0f, 0.5f, 0.8f, 0.25f})) << "a texture is tinted by the colour alone";
  }
}

}  // namespace
}  // namespace deepdrill::platform
