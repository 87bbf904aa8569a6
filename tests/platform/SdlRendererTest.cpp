// The window back end, run on SDL's own software renderer over a plain surface (no window
// or display needed): it must show what the headless renderer shows, letterboxed when asked.

#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/Affine2D.h"
#include "platform/Painter.h"
#include "platform/Shape.h"
#include "platform/SdlRenderer.h"
#include "platform/SoftwareRenderer.h"

namespace deepdrill::platform {
namespace {

class SdlRendererTest : public ::testing::Test {
 protected:
  void SetUp() override {
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(surface_, nullptr) << SDL_GetError();
    native_ = SDL_CreateSoftwareRenderer(surface_);
    ASSERT_NE(native_, nullptr) << SDL_GetError();
  }
  void TearDown() override {
    if (native_ != nullptr) SDL_DestroyRenderer(native_);
    if (surface_ != nullptr) SDL_FreeSurface(surface_);
  }
  // A pixel of the whole surface, from the bottom left.
  std::array<std::uint8_t, 4> SurfacePixel(int x, int y) const {
    const auto* row = static_cast<const std::uint8_t*>(surface_->pixels) + (kHeight - 1 - y) * surface_->pitch;
    return {row[x * 4], row[x * 4 + 1], row[x * 4 + 2], row[x * 4 + 3]};
  }

  static constexpr int kWidth = 96;
  static constexpr int kHeight = 80;
  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* native_ = nullptr;
};

// The same painting on both back ends: inside the shapes every pixel agrees within the
// rounding of SDL's shading; along the edges SDL's software rasteriser puts pixel centres
// half a pixel off ours, so only the mean difference is held.
TEST_F(SdlRendererTest, PaintsWhatTheHeadlessRendererPaints) {
  SdlRenderer sdl(native_);
  SoftwareRenderer soft(kWidth, kHeight);
  // Four colour quarters (SDL's own software renderer samples textures of a texel or two
  // across wrongly, so the picture is a little larger than it needs to be).
  PixelImage checker{8, 8, {}};
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) {
      const bool right = x >= 4, bottom = y >= 4;
      checker.rgba.insert(checker.rgba.end(), {static_cast<std::uint8_t>(right ? 0 : 255),
                                               static_cast<std::uint8_t>(right != bottom ? 255 : 0),
                                               static_cast<std::uint8_t>(bottom ? 255 : 0),
                                               static_cast<std::uint8_t>(right && bottom ? 128 : 255)});
    }
  }
  for (Renderer* r : std::array<Renderer*, 2>{&sdl, &soft}) {
    Painter painter(*r);
    r->BeginFrame({0.1f, 0.2f, 0.3f, 1});
    ShapeStyle block;
    block.kind = ShapeKind::RoundedRectangle;
    block.cornerRadius = 6;
    block.gradient = true;
    block.fill = {1, 0.4f, 0.2f, 1};
    block.gradientTop = {1, 0.9f, 0.4f, 1};
    block.outlineWidth = 2;
    painter.FillShape(Affine2D::Identity(), {4, 4, 40, 30}, block);
    ShapeStyle ghost;
    ghost.kind = ShapeKind::Circle;
    ghost.fill = {0.2f, 0.8f, 1, 0.5f};
    painter.FillShape(Affine2D::Identity(), {30, 20, 40, 40}, ghost);
    ShapeStyle glow = ghost;
    glow.blend = BlendMode::Additive;
    painter.FillShape(Affine2D::Identity(), {50, 10, 30, 30}, glow);
    const TextureId texture = r->CreateTexture(checker);
    ASSERT_NE(texture, 0u);
    painter.DrawTexture(Affine2D::Identity(), {60, 50, 20, 20}, texture, {0, 0, 1, 1}, {1, 1, 1, 0.8f});
    r->EndFrame();
  }
  const PixelImage a = sdl.ReadPixels();
  const PixelImage b = soft.ReadPixels();
  ASSERT_EQ(a.width, b.width);
  ASSERT_EQ(a.height, b.height);
  ASSERT_EQ(a.rgba.size(), b.rgba.size());
  // Points well inside each shape (and in the background), from the bottom left.
  const std::array<std::array<int, 2>, 9> inside = {
      {{10, 10}, {24, 28}, {50, 40}, {65, 25}, {90, 75}, {2, 70}, {64, 54}, {75, 65}, {75, 54}}};
  for (const auto& [x, y] : inside) {
    const std::size_t at = (static_cast<std::size_t>(kHeight - 1 - y) * kWidth + x) * 4;
    for (int k = 0; k < 3; ++k) {
      EXPECT_NEAR(a.rgba[at + k], b.rgba[at + k], 6) << "pixel " << x << "," << y << " channel " << k;
    }
  }
  long difference = 0;
  for (std::size_t i = 0; i < a.rgba.size(); ++i) difference += std::abs(a.rgba[i] - b.rgba[i]);
  EXPECT_LT(static_cast<double>(difference) / static_cast<double>(a.rgba.size()), 3.0);
}

TEST_F(SdlRendererTest, LetterboxedPictureSitsInItsViewportWithBlackBars) {
  SdlRenderer r(native_);
  EXPECT_EQ(r.WidthPx(), kWidth);
  EXPECT_EQ(r.HeightPx(), kHeight);
  r.SetViewport(PixelRect{20, 10, 40, 50});
  EXPECT_EQ(r.WidthPx(), 40);
  EXPECT_EQ(r.HeightPx(), 50);
  r.BeginFrame(Color::White());
  Painter painter(r);
  ShapeStyle red;
  red.fill = {1, 0, 0, 1};
  painter.FillShape(Affine2D::Identity(), {0, 0, 10, 10}, red);  // the picture's bottom left
  r.SetClip(PixelRect{30, 0, 10, 50});                            // the picture's right quarter
  ShapeStyle green;
  green.fill = {0, 1, 0, 1};
  painter.FillShape(Affine2D::Identity(), {20, 20, 20, 10}, green);
  r.SetClip(PixelRect{0, 0, 0, 0});
  painter.FillShape(Affine2D::Identity(), {0, 0, 40, 50}, green);  // clipped away entirely
  r.SetClip(std::nullopt);

  EXPECT_EQ(SurfacePixel(5, 40), (std::array<std::uint8_t, 4>{0, 0, 0, 255})) << "left bar";
  EXPECT_EQ(SurfacePixel(40, 5), (std::array<std::uint8_t, 4>{0, 0, 0, 255})) << "bottom bar";
  EXPECT_EQ(SurfacePixel(70, 40), (std::array<std::uint8_t, 4>{0, 0, 0, 255})) << "right bar";
  EXPECT_EQ(SurfacePixel(40, 40)[1], 255) << "the picture";
  EXPECT_EQ(SurfacePixel(25, 15), (std::array<std::uint8_t, 4>{255, 0, 0, 255})) << "drawn at the viewport's corner";
  EXPECT_EQ(SurfacePixel(55, 35), (std::array<std::uint8_t, 4>{0, 255, 0, 255})) << "inside the clip";
  EXPECT_EQ(SurfacePixel(45, 35), (std::array<std::uint8_t, 4>{255, 255, 255, 255})) << "outside the clip";

  const PixelImage picture = r.ReadPixels();
  ASSERT_EQ(picture.width, 40);
  ASSERT_EQ(picture.height, 50);
  const std::uint8_t* nearBottomLeft = &picture.rgba[(static_cast<std::size_t>(49 - 3) * 40 + 3) * 4];
  EXPECT_EQ(nearBottomLeft[0], 255);
  EXPECT_EQ(nearBottomLeft[1], 0);
  EXPECT_EQ(picture.rgba[1], 255) << "top left of the picture is white";

  r.SetViewport(std::nullopt);
  EXPECT_EQ(r.WidthPx(), kWidth);
}

// Masks may reach past the picture (a pager wider than the screen, a page beside it):
// a clip is cut to the picture, so shapes past its edges never reach the bars, and a clip
// wholly off the picture draws nothing.
TEST_F(SdlRendererTest, ClipsPastThePictureEdgesStayInsideThePicture) {
  SdlRenderer r(native_);
  const PixelRect viewport{20, 10, 40, 50};  // bars of 20 left, 36 right, 10 below, 20 above
  r.SetViewport(viewport);
  ShapeStyle green;
  green.fill = {0, 1, 0, 1};
  ShapeStyle rounded = green;
  rounded.kind = ShapeKind::RoundedRectangle;
  rounded.cornerRadius = 4;
  struct Case {
    const char* name;
    PixelRect clip;
  };
  const Case cases[] = {
      {"past the left and bottom edges", {-15, -8, 30, 30}},
      {"past the right and top edges", {25, 30, 40, 40}},
      {"over the whole picture and beyond", {-1000000000, -1000000000, 2000000000, 2000000000}},
      {"wholly left of the picture", {-18, 10, 12, 20}},
      {"wholly above the picture", {5, 55, 20, 30}},
      {"far above, its top past the integer range", {0, 1000000000, 40, 2000000000}},
  };
  for (const Case& c : cases) {
    r.BeginFrame(Color::White());
    r.SetClip(c.clip);
    Painter painter(r);
    // Shapes straddling every edge of the picture, and one over the whole output.
    painter.FillShape(Affine2D::Identity(), {-12, 15, 20, 20}, rounded);
    painter.FillShape(Affine2D::Identity(), {32, 30, 20, 30}, rounded);
    painter.FillShape(Affine2D::Identity(), {10, -6, 20, 12}, green);
    painter.FillShape(Affine2D::Identity(), {-30, -30, 160, 160}, green);
    r.SetClip(std::nullopt);
    const int cx0 = std::max(c.clip.x, 0), cy0 = std::max(c.clip.y, 0);
    const int cx1 = static_cast<int>(std::min<long long>(static_cast<long long>(c.clip.x) + c.clip.width, viewport.width));
    const int cy1 = static_cast<int>(std::min<long long>(static_cast<long long>(c.clip.y) + c.clip.height, viewport.height));
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) {
        const int px = x - viewport.x, py = y - viewport.y;
        const bool inPicture = px >= 0 && px < viewport.width && py >= 0 && py < viewport.height;
        const bool inClip = px >= cx0 && px < cx1 && py >= cy0 && py < cy1;
        const std::array<std::uint8_t, 4> want = !inPicture ? std::array<std::uint8_t, 4>{0, 0, 0, 255}
                                                 : inClip   ? std::array<std::uint8_t, 4>{0, 255, 0, 255}
                                                            : std::array<std::uint8_t, 4>{255, 255, 255, 255};
        ASSERT_EQ(SurfacePixel(x, y), want) << c.name << ": output pixel " << x << "," << y
                                            << (inPicture ? (inClip ? " in the clip" : " outside the clip") : " in a bar");
      }
    }
  }
}

TEST_F(SdlRendererTest, TexturesAreMadeFromCompletePicturesAndFreedById) {
  SdlRenderer r(native_);
  EXPECT_EQ(r.CreateTexture(PixelImage{}), 0u);
  EXPECT_EQ(r.CreateTexture(PixelImage{2, 2, std::vector<std::uint8_t>(15, 255)}), 0u);
  const TextureId texture = r.CreateTexture(PixelImage{1, 1, {255, 255, 255, 255}});
  ASSERT_NE(texture, 0u);
  r.DestroyTexture(texture);
  r.DestroyTexture(texture);
  r.BeginFrame(Color::Black());
  Painter(r).DrawTexture(Affine2D::Identity(), {0, 0, 20, 20}, texture, {0, 0, 1, 1}, Color::White());
  EXPECT_EQ(SurfacePixel(5, 5)[0], 0) << "a freed texture draws nothing";
}

}  // namespace
}  // namespace deepdrill::platform
