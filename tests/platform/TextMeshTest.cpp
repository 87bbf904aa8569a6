// World text: size on screen through the camera, anchoring at the object, outline, and the
// cost of many block numbers.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "TextProbeRenderer.h"
#include "platform/Affine2D.h"
#include "platform/Camera.h"
#include "platform/Drawable.h"
#include "platform/Font.h"
#include "platform/GameObject.h"
#include "platform/Painter.h"
#include "platform/TextMesh.h"
#include "platform/Transform.h"

namespace deepdrill::platform {
namespace {

// The inked part (alpha above half) of a picture, in its pixels from the top left.
struct Ink {
  int left = 0;
  int top = 0;
  int right = 0;   // one past
  int bottom = 0;  // one past
};
Ink InkOf(const PixelImage& image) {
  Ink ink{image.width, image.height, 0, 0};
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      if (image.rgba[(static_cast<std::size_t>(y) * image.width + x) * 4 + 3] < 128) continue;
      ink = {std::min(ink.left, x), std::min(ink.top, y), std::max(ink.right, x + 1), std::max(ink.bottom, y + 1)};
    }
  }
  return ink;
}

// Where a draw puts the picture Font::Rasterize makes of text, found from the ink it drew
// (whole or glyph by glyph, the ink lies where that picture has it).
std::optional<Rect> PictureOnScreen(const test::TextProbeRenderer& renderer, const test::TextProbeRenderer::Draw& draw,
                                    const PixelImage& picture) {
  const std::optional<Rect> drawn = renderer.CoverageBounds(draw);
  if (!drawn) return std::nullopt;
  const Ink ink = InkOf(picture);
  return Rect{drawn->x - ink.left, drawn->y - (picture.height - ink.bottom), static_cast<float>(picture.width),
              static_cast<float>(picture.height)};
}

// Meshes are drawn through a real camera into a probe renderer, and the tests then read the
// recorded quads and pictures instead of finished pixels.
class TextMeshTest : public test::EngineFixture {
 protected:
  // The orthographic size is half the visible height, so 5 shows 10 units over 1280 px.
  void SetUp() override {
    GameObject* go = Make("camera");
    camera_ = go->AddComponent<Camera>();
    camera_->orthographicSize = 5.0f;  // 128 px a unit on the 1280 px tall screen
  }

  TextMesh* MakeText(std::string value, Vector3 position, float fontSize = 0.5f) {
    GameObject* go = Make("text");
    go->GetTransform().SetPosition(position);
    TextMesh* mesh = go->AddComponent<TextMesh>();
    mesh->text = std::move(value);
    mesh->fontSize = fontSize;
    return mesh;
  }

  // BeginFrame empties the probe's list, so afterwards it holds only this call's draws, in the
  // order of the vector. The transform is taken from the camera on each call, which lets a test
  // change the camera between draws. The engine's frame doesn't advance here; RunFrames does that.
  void DrawAll(const std::vector<TextMesh*>& meshes) {
    renderer_.BeginFrame(Color::Black());
    Painter painter(renderer_);
    DrawContext context{renderer_, painter, Affine2D::WorldToScreen(*camera_), 1.0f};
    for (TextMesh* mesh : meshes) mesh->Draw(context);
  }

  Vector2 ScreenOf(Vector3 world) const { return camera_->WorldToScreenPoint(world).XY(); }

  test::TextProbeRenderer renderer_;
  Camera* camera_ = nullptr;
};

TEST_F(TextMeshTest, RasterisedAtItsSizeOnScreen) {
  const struct {
    float fontSize;
    float cameraSize;
  } cases[] = {{0.5f, 5.0f}, {0.5f, 10.0f}, {1.2f, 5.0f}, {0.1f, 7.0f}};
  TextMesh* mesh = MakeText("128", {0, 0, 0});
  for (const auto& c : cases) {
    const std::string what = std::to_string(c.fontSize) + " at camera " + std::to_string(c.cameraSize);
    mesh->fontSize = c.fontSize;
    camera_->orthographicSize = c.cameraSize;
    DrawAll({mesh});
    const auto draws = renderer_.TexturedDraws();
    ASSERT_EQ(draws.size(), 1u) << what;
    // The ink is that of the line rasterised at its pixel size, one texel a pixel.
    const int sizePx = static_cast<int>(std::lround(c.fontSize * camera_->PixelsPerUnit()));
    const Ink want = InkOf(Font::Get(false).Rasterize("128", sizePx));
    const std::optional<Rect> drawn = renderer_.CoverageBounds(*draws[0]);
    ASSERT_TRUE(drawn) << what;
    EXPECT_NEAR(drawn->width, want.right - want.left, 0.01f) << what;
    EXPECT_NEAR(drawn->height, want.bottom - want.top, 0.01f) << what;
  }
}

TEST_F(TextMeshTest, AlignmentPicksThePointOfTheTextAtTheObject) {
  const Vector3 place{1.0f, -2.0f, 0.0f};
  TextMesh* mesh = MakeText("2048", place);
  const Vector2 origin = ScreenOf(place);
  const int sizePx = static_cast<int>(std::lround(mesh->fontSize * camera_->PixelsPerUnit()));
  const PixelImage picture = Font::Get(false).Rasterize("2048", sizePx);
  const struct {
    TextAnchor anchor;
    Vector2 fraction;  // point of the picture at the object: 0 left/bottom, 1 right/top
  } cases[] = {
      {TextAnchor::MiddleCenter, {0.5f, 0.5f}}, {TextAnchor::UpperLeft, {0.0f, 1.0f}},
      {TextAnchor::UpperRight, {1.0f, 1.0f}},   {TextAnchor::LowerLeft, {0.0f, 0.0f}},
      {TextAnchor::LowerCenter, {0.5f, 0.0f}},  {TextAnchor::MiddleRight, {1.0f, 0.5f}},
  };
  for (const auto& c : cases) {
    mesh->alignment = c.anchor;
    DrawAll({mesh});
    const auto draws = renderer_.TexturedDraws();
    ASSERT_EQ(draws.size(), 1u);
    const std::optional<Rect> quad = PictureOnScreen(renderer_, *draws[0], picture);
    ASSERT_TRUE(quad);
    const Vector2 point{quad->x + quad->width * c.fraction.x, quad->y + quad->height * c.fraction.y};
    // Within the pixel the picture snaps to.
    EXPECT_NEAR(point.x, origin.x, 1.0f) << "anchor " << static_cast<int>(c.anchor);
    EXPECT_NEAR(point.y, origin.y, 1.0f) << "anchor " << static_cast<int>(c.anchor);
  }
}

TEST_F(TextMeshTest, OutlineDrawsUnderTheNumberInItsColour) {
  TextMesh* mesh = MakeText("7", {0, 0, 0});
  mesh->color = Color::White();
  mesh->outlineWidth = 0.05f;  // 6.4 px
  mesh->outlineColor = Color{0.1f, 0.1f, 0.1f, 1.0f};
  DrawAll({mesh});
  const auto draws = renderer_.TexturedDraws();
  ASSERT_EQ(draws.size(), 2u);
  EXPECT_FLOAT_EQ(draws[0]->vertices[0].color.r, 0.1f);
  EXPECT_FLOAT_EQ(draws[1]->vertices[0].color.r, 1.0f);
  const auto ring = renderer_.CoverageBounds(*draws[0]);
  const auto fill = renderer_.CoverageBounds(*draws[1]);
  // Both bounds are optional and are dereferenced below, so a blank picture has to stop the test
  // here.
  ASSERT_TRUE(ring && fill);
  EXPECT_NEAR(fill->x - ring->x, 6.0f, 1.5f);
  EXPECT_NEAR(ring->XMax() - fill->XMax(), 6.0f, 1.5f);
  EXPECT_NEAR(fill->y - ring->y, 6.0f, 1.5f);
}

// A number on a board of fixed size: what is wider than maxWidth is drawn smaller, ink and
// outline both inside the width; what fits is drawn at its own size.
TEST_F(TextMeshTest, MaxWidthShrinksOnlyTextThatWouldRunOver) {
  const float maxWidth = 1.0f;  // 128 px
  const struct {
    const char* text;
    bool shrinks;
  } cases[] = {{"7", false}, {"20", false}, {"1234", true}, {"99999", true}, {"1234567", true}};
  for (const auto& c : cases) {
    TextMesh* mesh = MakeText(c.text, {0, 0, 0});
    mesh->outlineWidth = 0.03f;
    const float natural = mesh->PreferredWidth();
    mesh->maxWidth = maxWidth;
    EXPECT_EQ(natural > maxWidth, c.shrinks) << c.text << " at " << natural;
    EXPECT_LE(mesh->PreferredWidth(), maxWidth) << c.text;
    if (c.shrinks) {
      EXPECT_LT(mesh->DrawnFontSize(), mesh->fontSize) << c.text;
      EXPECT_GT(mesh->PreferredWidth(), 0.9f * maxWidth) << c.text << " shrinks no further than it must";
    } else {
      EXPECT_FLOAT_EQ(mesh->DrawnFontSize(), mesh->fontSize) << c.text;
      EXPECT_FLOAT_EQ(mesh->PreferredWidth(), natural) << c.text;
    }
    DrawAll({mesh});
    const auto draws = renderer_.TexturedDraws();
    ASSERT_EQ(draws.size(), 2u) << c.text;
    const float centrePx = ScreenOf({0, 0, 0}).x;
    for (const auto* draw : draws) {
      const auto ink = renderer_.CoverageBounds(*draw);
      ASSERT_TRUE(ink) << c.text;
      // Half the width each side of the centre, and the outline's pixel of slack.
      EXPECT_GE(ink->x, centrePx - 64.0f - 1.5f) << c.text;
      EXPECT_LE(ink->XMax(), centrePx + 64.0f + 1.5f) << c.text;
    }
    mesh->GetGameObject().SetActive(false);
  }
}

TEST_F(TextMeshTest, HundredsOfBlockNumbersDrawFromOneAtlasMadeInTheFirstFrame) {
  std::vector<TextMesh*> blocks;
  for (int i = 0; i < 300; ++i) {
    blocks.push_back(MakeText(std::to_string(i % 40 + 1), {static_cast<float>(i % 5) - 2.0f, -0.5f * (i / 5), 0}));
  }
  int madeInFirstFrame = 0;
  for (int frame = 0; frame < 3; ++frame) {
    DrawAll(blocks);
    EXPECT_EQ(renderer_.TexturedDraws().size(), 300u) << "frame " << frame;
    if (frame == 0) madeInFirstFrame = renderer_.created;
    RunFrames(1);
  }
  EXPECT_EQ(renderer_.created, madeInFirstFrame) << "later frames make no texture";
  // The atlas is made again as digits join it: at most once a digit.
  EXPECT_LE(madeInFirstFrame, 10);
  EXPECT_EQ(renderer_.textures.size(), 1u) << "one atlas holds every number";
}

// The sizes are read before anything is drawn, so measuring can't depend on a draw. Doubling the
// digits doubles the width and halving the font size brings it back to about the first value; the
// 5% tolerance allows for rounding.
TEST_F(TextMeshTest, PreferredSizeIsInLocalUnitsAndFollowsTheText) {
  TextMesh* mesh = MakeText("9", {0, 0, 0}, 1.0f);
  const float one = mesh->PreferredWidth();
  EXPECT_GT(one, 0.3f);
  EXPECT_LT(one, 1.0f);
  mesh->SetText("99");
  EXPECT_NEAR(mesh->PreferredWidth(), 2 * one, 0.05f * one);
  mesh->fontSize = 0.5f;
  EXPECT_NEAR(mesh->PreferredWidth(), one, 0.05f * one);
  const float lineHeight = mesh->PreferredHeight();
  mesh->SetText("99\n9");
  EXPECT_FLOAT_EQ(mesh->PreferredHeight(), 2 * lineHeight);
  mesh->SetText("");
  // Empty text has no width and must not leave even an untextured draw behind.
  EXPECT_EQ(mesh->PreferredWidth(), 0.0f);
  DrawAll({mesh});
  EXPECT_TRUE(renderer_.draws.empty());
}

}  // namespace
}  // namespace deepdrill::platform
