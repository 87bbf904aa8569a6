// World sprites: where their rectangle lands for a pivot, size and turn, and how their
// colour tints the shape.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>

#include "EngineFixture.h"
#include "platform/Camera.h"
#include "platform/Drawable.h"
#include "platform/GameObject.h"
#include "platform/Painter.h"
#include "platform/SoftwareRenderer.h"
#include "platform/SpriteRenderer.h"
#include "platform/Transform.h"

namespace deepdrill::platform {
namespace {

// Bounds of the pixels a drawing changed from black: columns and rows from the bottom left.
struct PixelBounds {
  int left = 1 << 30, bottom = 1 << 30, right = -1, top = -1;
};

PixelBounds LitBounds(const SoftwareRenderer& r) {
  PixelBounds b;
  for (int y = 0; y < r.HeightPx(); ++y) {
    for (int x = 0; x < r.WidthPx(); ++x) {
      const auto p = r.PixelAt(x, y);
      if (p[0] < 128 && p[1] < 128 && p[2] < 128) continue;
      b.left = std::min(b.left, x);
      b.right = std::max(b.right, x);
      b.bottom = std::min(b.bottom, y);
      b.top = std::max(b.top, y);
    }
  }
  return b;
}

class SpriteRendererTest : public test::EngineFixture {
 protected:
  SpriteRendererTest() : renderer_(200, 200), painter_(renderer_) {}

  // Draws one sprite as the world pass would, at 10 pixels a unit with the world origin
  // at the picture's centre.
  void DrawSprite(SpriteRenderer& sprite, float alpha = 1.0f) {
    renderer_.BeginFrame(Color::Black());
    DrawContext context{renderer_, painter_, Affine2D::Translate({100, 100}) * Affine2D::Scale({10, 10}), alpha};
    sprite.Draw(context);
  }
  SpriteRenderer* MakeSprite(Vector3 position, float turnDeg = 0.0f, Vector3 scale = Vector3::One()) {
    GameObject* object = Make("sprite");
    object->GetTransform().SetPosition(position);
    object->GetTransform().SetRotation(Quaternion::Euler(0, 0, turnDeg));
    object->GetTransform().SetLocalScale(scale);
    return object->AddComponent<SpriteRenderer>();
  }

  SoftwareRenderer renderer_;
  Painter painter_;
};

TEST_F(SpriteRendererTest, RectangleSitsOnThePivotScaledAndTurnedWithTheObject) {
  struct Case {
    const char* name;
    Vector2 pivot;
    Vector2 size;
    Vector3 position;
    float turnDeg;
    Vector3 scale;
    PixelBounds expected;
  };
  const Case cases[] = {
      {"centred unit square", {0.5f, 0.5f}, {1, 1}, {0, 0, 0}, 0, {1, 1, 1}, {95, 95, 104, 104}},
      {"pivot bottom left", {0, 0}, {2, 1}, {0, 0, 0}, 0, {1, 1, 1}, {100, 100, 119, 109}},
      {"pivot top right, moved", {1, 1}, {2, 1}, {-1, 3, 0}, 0, {1, 1, 1}, {70, 120, 89, 129}},
      {"turned a quarter", {0, 0}, {2, 1}, {0, 0, 0}, 90, {1, 1, 1}, {90, 100, 99, 119}},
      {"object scaled", {0.5f, 0.5f}, {1, 1}, {0, 0, 0}, 0, {3, 2, 1}, {85, 90, 114, 109}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SpriteRenderer* sprite = MakeSprite(c.position, c.turnDeg, c.scale);
    sprite->pivot = c.pivot;
    sprite->size = c.size;
    DrawSprite(*sprite);
    const PixelBounds b = LitBounds(renderer_);
    EXPECT_EQ(b.left, c.expected.left);
    EXPECT_EQ(b.bottom, c.expected.bottom);
    EXPECT_EQ(b.right, c.expected.right);
    EXPECT_EQ(b.top, c.expected.top);
  }
}

TEST_F(SpriteRendererTest, ColourTintsEveryColourOfTheShape) {
  SpriteRenderer* sprite = MakeSprite({0, 0, 0});
  sprite->size = {10, 10};
  sprite->shape.fill = {1, 1, 1, 1};
  sprite->shape.gradient = true;
  sprite->shape.gradientTop = {0, 1, 1, 1};
  sprite->shape.outlineWidth = 1.0f;
  sprite->shape.outline = {1, 1, 0, 1};
  sprite->color = {1, 0.5f, 0, 1};
  DrawSprite(*sprite);
  const auto outline = renderer_.PixelAt(100, 53);  // inside the bottom outline band
  EXPECT_NEAR(outline[0], 255, 1);
  EXPECT_NEAR(outline[1], 128, 1);
  EXPECT_EQ(outline[2], 0);
  // The gradient runs over the whole rectangle (y 50 to 150): at row 137 it is 7/8 of the
  // way from white to cyan, at row 62 1/8 of the way; then tinted.
  const auto top = renderer_.PixelAt(100, 137);
  EXPECT_NEAR(top[0], 32, 3);
  EXPECT_NEAR(top[1], 128, 2);
  EXPECT_EQ(top[2], 0);
  const auto bottom = renderer_.PixelAt(100, 62);
  EXPECT_NEAR(bottom[0], 223, 3);
  EXPECT_NEAR(bottom[1], 128, 2);
  EXPECT_EQ(sprite->shape.fill, (Color{1, 1, 1, 1})) << "the shape itself keeps its colours";
}

TEST_F(SpriteRendererTest, ColourAlphaAndTheContextFadeTheSprite) {
  struct Case {
    const char* name;
    float colourAlpha;
    float contextAlpha;
    int expectedRed;
  };
  const Case cases[] = {
      {"opaque", 1.0f, 1.0f, 255},
      {"half transparent colour", 0.5f, 1.0f, 128},
      {"faded group", 1.0f, 0.5f, 128},
      {"both", 0.5f, 0.5f, 64},
      {"invisible", 0.0f, 1.0f, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SpriteRenderer* sprite = MakeSprite({0, 0, 0});
    sprite->size = {4, 4};
    sprite->color = {1, 1, 1, c.colourAlpha};
    DrawSprite(*sprite, c.contextAlpha);
    EXPECT_NEAR(renderer_.PixelAt(100, 100)[0], c.expectedRed, 1);
  }
}

}  // namespace
}  // namespace deepdrill::platform
