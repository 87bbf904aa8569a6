// The headless rasteriser: which pixels a triangle owns, how colours blend, clipping,
// texture sampling, the picture's orientation, and writing it out as a PNG.
//
// Index
//   [SECTION] Coverage
//   [SECTION] Blending
//   [SECTION] Clip
//   [SECTION] Textures
//   [SECTION] Orientation and read back
//   [SECTION] Broken input
//   [SECTION] PNG files

#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "LogCapture.h"
#include "platform/Affine2D.h"
#include "platform/Renderer.h"
#include "platform/Shape.h"
#include "platform/SoftwareRenderer.h"

namespace deepdrill::platform {
namespace {

// Over opaque black this stores 0.5 * 255 = 127.5, read as 128. A second blend on the same pixel
// would give about 192, so one pass and two can be told apart by value.
constexpr Color kHalfWhite{1.0f, 1.0f, 1.0f, 0.5f};

// Corners of untextured shapes can leave out uv, which then stays at (0, 0), and colour, which is
// then white.
Vertex At(float x, float y, Color color = Color::White(), Vector2 uv = {}) { return {{x, y}, color, uv}; }

// Two triangles over the rectangle [x0, x1] × [y0, y1] in screen pixels.
void FillRect(Renderer& renderer, float x0, float y0, float x1, float y1, Color color,
              BlendMode mode = BlendMode::Alpha, TextureId texture = 0) {
  // Screen y grows upwards while texture rows run down from the top, so the bottom corners take v
  // = 1 and the top ones v = 0. That keeps a picture upright on the rectangle.
  const std::vector<Vertex> v = {At(x0, y0, color, {0, 1}), At(x1, y0, color, {1, 1}), At(x1, y1, color, {1, 0}),
                                 At(x0, y1, color, {0, 0})};
  // Both triangles start at corner 0 and share the diagonal 0-2. With a texture, this a b c, a c d
  // order is also the one that counts as a quad for the row-by-row copy tested further down.
  const std::vector<std::uint32_t> i = {0, 1, 2, 0, 2, 3};
  renderer.DrawTriangles(v, i, texture, mode);
}

// One channel is enough where a test draws white or grey on black. Tests that mix hues compare
// more channels of PixelAt.
int Red(const SoftwareRenderer& r, int x, int y) { return r.PixelAt(x, y)[0]; }

// [SECTION] Coverage

// A pixel is inside when its centre is: left edges and top edges (in the picture as read,
// rows top to bottom) take the centres lying on them, right and bottom edges do not.
TEST(SoftwareRendererTest, RectangleFillsExactlyThePixelsWhoseCentresItCovers) {
  struct Case {
    const char* name;
    float x0, y0, x1, y1;
    int firstColumn, lastColumn, firstRow, lastRow;  // rows counted from the bottom
  };
  // Pixel n has its centre at n + 0.5. For x from 1.5 to 5.5, column 1 lies on the left edge and
  // counts while column 5 lies on the right edge and does not, giving 1..4. Rows count upwards, so
  // for y from 2.5 to 4.5 the bottom edge loses row 2 and the top edge keeps row 4, giving 3..4.
  const Case cases[] = {
      {"whole pixels", 2, 3, 7, 5, 2, 6, 3, 4},
      {"edges through pixel centres", 1.5f, 2.5f, 5.5f, 4.5f, 1, 4, 3, 4},
      {"edges a quarter in", 1.25f, 2.25f, 3.75f, 4.75f, 1, 3, 2, 4},
      {"thinner than a pixel, no centre inside", 3.1f, 2.0f, 3.4f, 6.0f, 0, -1, 0, -1},
      {"partly off the picture", -4, -3, 2, 1, 0, 1, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SoftwareRenderer r(10, 8);
    r.BeginFrame(Color::Black());
    FillRect(r, c.x0, c.y0, c.x1, c.y1, Color::White());
    for (int y = 0; y < r.HeightPx(); ++y) {
      for (int x = 0; x < r.WidthPx(); ++x) {
        // The case with no centre inside uses 0..-1 for both ranges. No x or y satisfies that, so
        // the whole picture is expected to stay black.
        const bool inside = x >= c.firstColumn && x <= c.lastColumn && y >= c.firstRow && y <= c.lastRow;
        EXPECT_EQ(Red(r, x, y), inside ? 255 : 0) << "pixel " << x << "," << y;
      }
    }
  }
}

// Half-transparent triangles meeting along shared edges: every pixel is blended exactly
// once, so the area reads one even 50 % with no seam and no doubled line.
TEST(SoftwareRendererTest, TrianglesSharingEdgesBlendEachPixelOnce) {
  struct Case {
    const char* name;
    std::vector<Vector2> ring;  // a convex ring, cut into a fan around its centre
  };
  std::vector<Vector2> wheel;
  // The 23 angles are 0.27 rad apart, 5.94 rad from first to last, which is less than a full turn
  // of about 6.28. The ring therefore closes without overlapping itself, the last gap being
  // slightly wider at about 0.34 rad.
  for (int i = 0; i < 23; ++i) {
    const float a = 0.27f * static_cast<float>(i) + 0.1f;
    wheel.push_back({32.3f + 25.1f * std::cos(a), 30.7f + 22.9f * std::sin(a)});
  }
  const Case cases[] = {
      {"upright square", {{8, 8}, {40, 8}, {40, 40}, {8, 40}}},
      {"turned quad off the grid", {{30.2f, 3.7f}, {58.9f, 29.1f}, {33.3f, 57.6f}, {4.4f, 31.05f}}},
      {"fan of many thin triangles", wheel},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SoftwareRenderer r(64, 64);
    r.BeginFrame(Color::Black());
    // The mean of the ring's points lies inside it because the ring is convex. Fan triangles
    // around it then meet along shared edges without overlapping, which the blend-once check
    // depends on.
    Vector2 centre{};
    for (const Vector2& p : c.ring) centre += p / static_cast<float>(c.ring.size());
    std::vector<Vertex> v = {At(centre.x, centre.y, kHalfWhite)};
    std::vector<std::uint32_t> indices;
    for (std::size_t i = 0; i < c.ring.size(); ++i) {
      v.push_back(At(c.ring[i].x, c.ring[i].y, kHalfWhite));
      // The modulo closes the fan. With four ring points, i = 3 gives the triangle 0, 4, 1, which
      // returns to the first ring point.
      indices.insert(indices.end(), {0u, static_cast<std::uint32_t>(1 + i),
                                     static_cast<std::uint32_t>(1 + (i + 1) % c.ring.size())});
    }
    r.DrawTriangles(v, indices, 0, BlendMode::Alpha);
    int covered = 0;
    for (int y = 0; y < 64; ++y) {
      for (int x = 0; x < 64; ++x) {
        const int value = Red(r, x, y);
        // 0 means untouched and 128 blended once. A doubled edge would read about 192 and stop the
        // test at the first such pixel.
        ASSERT_TRUE(value == 0 || value == 128) << "pixel " << x << "," << y << " reads " << value;
        covered += value == 128;
      }
    }
    // The fan must also cover its whole inside: no pixel left out along a shared edge.
    float twiceArea = 0.0f;
    // Shoelace sum: j trails i by one and starts at the last point, so the closing edge is
    // included. The sign depends on the ring's direction, hence the fabs below.
    for (std::size_t i = 0, j = c.ring.size() - 1; i < c.ring.size(); j = i++) {
      twiceArea += c.ring[j].x * c.ring[i].y - c.ring[i].x * c.ring[j].y;
    }
    // A pixel has area 1, so the count should come close to the area. The tolerance is 2 % of
    // twice the area: the upright square has area 1024 and twice that is 2048, which allows about
    // 41 pixels either way.
    EXPECT_NEAR(covered, std::fabs(twiceArea) * 0.5f, std::fabs(twiceArea) * 0.02f);
  }
}

// The indices 0, 2, 1 go round clockwise with y pointing up, whereas FillRect goes
// counter-clockwise. Pixel (1, 1) has its centre at (1.5, 1.5), well inside the triangle, so a
// renderer that culled by winding would leave it black.
TEST(SoftwareRendererTest, EitherWindingDraws) {
  SoftwareRenderer r(8, 8);
  r.BeginFrame(Color::Black());
  const std::vector<Vertex> v = {At(0, 0), At(8, 0), At(0, 8)};
  r.DrawTriangles(v, std::vector<std::uint32_t>{0, 2, 1}, 0, BlendMode::Alpha);
  EXPECT_EQ(Red(r, 1, 1), 255);
}

TEST(SoftwareRendererTest, VertexColoursInterpolateAcrossTheTriangle) {
  SoftwareRenderer r(101, 4);
  r.BeginFrame(Color::Black());
  const Color red{1, 0, 0, 1}, blue{0, 0, 1, 1};
  // The ramp runs from 0.5 to 100.5, the centres of the first and last columns, so it is exactly
  // 100 pixels long. At column 50 red and blue should both read 127.5.
  const std::vector<Vertex> v = {At(0.5f, 0, red), At(100.5f, 0, blue), At(100.5f, 4, blue), At(0.5f, 4, red)};
  r.DrawTriangles(v, std::vector<std::uint32_t>{0, 1, 2, 0, 2, 3}, 0, BlendMode::Alpha);
  for (int x = 1; x < 100; x += 7) {
    const auto p = r.PixelAt(x, 1);
    const float t = static_cast<float>(x) / 100.0f;  // centre x + 0.5 lies t of the way
    EXPECT_NEAR(p[0], 255.0f * (1 - t), 1.5f) << "column " << x;
    EXPECT_NEAR(p[2], 255.0f * t, 1.5f) << "column " << x;
    EXPECT_EQ(p[3], 255) << "column " << x;
  }
}

// One colour whose alpha alone changes over the triangles (a soft rim): every pixel takes
// the alpha of the plane at its centre, premultiplied into the colour.
TEST(SoftwareRendererTest, AlphaFadesAcrossTrianglesOfOneColour) {
  SoftwareRenderer r(101, 3);
  r.BeginFrame(Color::Black());
  // The colour channels are the same at both ends, so only alpha varies. Over black the background
  // adds nothing, which leaves each channel times alpha: green 0.5 * 255 = 127.5 and blue 0.25 *
  // 255 = 63.75 at full alpha.
  const Color solid{1, 0.5f, 0.25f, 1}, clear{1, 0.5f, 0.25f, 0};
  const std::vector<Vertex> v = {At(0.5f, 0, solid), At(100.5f, 0, clear), At(100.5f, 3, clear), At(0.5f, 3, solid)};
  r.DrawTriangles(v, std::vector<std::uint32_t>{0, 1, 2, 0, 2, 3}, 0, BlendMode::Alpha);
  for (int x = 1; x < 100; x += 7) {
    const float a = 1.0f - static_cast<float>(x) / 100.0f;
    const auto p = r.PixelAt(x, 1);
    EXPECT_NEAR(p[0], 255.0f * a, 1.5f) << "column " << x;
    EXPECT_NEAR(p[1], 127.5f * a, 1.5f) << "column " << x;
    EXPECT_NEAR(p[2], 63.75f * a, 1.5f) << "column " << x;
  }
}

// [SECTION] Blending

TEST(SoftwareRendererTest, BlendModesMixWithTheDestination) {
  struct Case {
    const char* name;
    Color destination;
    Color source;
    BlendMode mode;
    std::array<float, 4> expected;  // 0..255
  };
  // Alpha mode gives source * a + destination * (1 - a): a quarter of red over mid grey reads
  // 63.75 + 95.625 = 159.375 in red. Additive mode gives destination + source * a, capped at 255:
  // 51 + 127.5 = 178.5. Half-transparent white on a fully clear picture leaves 127.5 in the
  // colours as well as in alpha, so the stored colour is already multiplied by its alpha.
  const Case cases[] = {
      {"alpha: a quarter of red over grey", {0.5f, 0.5f, 0.5f, 1}, {1, 0, 0, 0.25f}, BlendMode::Alpha,
       {0.25f * 255 + 0.75f * 127.5f, 0.75f * 127.5f, 0.75f * 127.5f, 255}},
      {"alpha: opaque replaces", {0.2f, 0.4f, 0.6f, 1}, {0, 1, 0, 1}, BlendMode::Alpha, {0, 255, 0, 255}},
      {"alpha: transparent leaves", {0.2f, 0.4f, 0.6f, 1}, {1, 1, 1, 0}, BlendMode::Alpha, {51, 102, 153, 255}},
      {"alpha: destination alpha builds up", {0, 0, 0, 0}, {1, 1, 1, 0.5f}, BlendMode::Alpha,
       {127.5f, 127.5f, 127.5f, 127.5f}},
      {"additive: colour times alpha added", {0.2f, 0.2f, 0.2f, 1}, {1, 0.5f, 0, 0.5f}, BlendMode::Additive,
       {51 + 127.5f, 51 + 63.75f, 51, 255}},
      {"additive: saturates at white", {0.8f, 0.8f, 0.8f, 1}, {1, 1, 1, 1}, BlendMode::Additive, {255, 255, 255, 255}},
      {"additive: keeps destination alpha", {0, 0, 0, 0.5f}, {1, 1, 1, 1}, BlendMode::Additive,
       {255, 255, 255, 127.5f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SoftwareRenderer r(4, 4);
    r.BeginFrame(c.destination);
    FillRect(r, 0, 0, 4, 4, c.source, c.mode);
    const auto p = r.PixelAt(2, 2);
    // Several expected values end in .5 or another fraction while pixels hold whole bytes, so the
    // tolerance leaves room for rounding and one step more.
    for (int k = 0; k < 4; ++k) EXPECT_NEAR(p[k], c.expected[k], 1.01f) << "channel " << k;
  }
}

// The colours must come back as 0.2 * 255 = 51, 102 and 153 although alpha is 0. Clearing stores
// the colour as given and does not multiply it by alpha.
TEST(SoftwareRendererTest, BeginFrameClearsToTheColourWithItsAlpha) {
  SoftwareRenderer r(3, 3);
  r.BeginFrame({0.2f, 0.4f, 0.6f, 0.0f});
  EXPECT_EQ(r.PixelAt(1, 1), (std::array<std::uint8_t, 4>{51, 102, 153, 0}));
}

// [SECTION] Clip

TEST(SoftwareRendererTest, ClipLimitsDrawingUntilLiftedOrTheNextFrame) {
  SoftwareRenderer r(20, 20);
  r.BeginFrame(Color::Black());
  r.SetClip(PixelRect{5, 2, 4, 3});  // columns 5..8, rows 2..4 from the bottom
  FillRect(r, 0, 0, 20, 20, Color::White());
  for (int y = 0; y < 20; ++y) {
    for (int x = 0; x < 20; ++x) {
      const bool inside = x >= 5 && x <= 8 && y >= 2 && y <= 4;
      ASSERT_EQ(Red(r, x, y), inside ? 255 : 0) << "pixel " << x << "," << y;
    }
  }
  // A clip of zero width is a real clip, unlike nullopt. The white drawn before stays, and green
  // shows it: white has 255 there, while red painted over it would leave 0.
  r.SetClip(PixelRect{0, 0, 0, 10});
  FillRect(r, 0, 0, 20, 20, {1, 0, 0, 1});
  EXPECT_EQ(r.PixelAt(6, 3)[1], 255) << "an empty clip draws nothing";
  // The far corner is -1000000000 + 2000000000 = 1000000000, and that sum still fits a 32-bit int.
  // Pixel (19, 19) was outside both earlier clips and is still black, so green there comes from
  // this draw.
  r.SetClip(PixelRect{-1000000000, -1000000000, 2000000000, 2000000000});
  FillRect(r, 0, 0, 20, 20, {0, 1, 0, 1});
  EXPECT_EQ(r.PixelAt(19, 19)[1], 255) << "a clip past the picture is cut to it";
  r.SetClip(PixelRect{0, 0, 2, 2});
  // nullopt lifts the clip set just before. If the small one stayed, pixel (19, 19) would keep its
  // green and show no blue.
  r.SetClip(std::nullopt);
  FillRect(r, 0, 0, 20, 20, {0, 0, 1, 1});
  EXPECT_EQ(r.PixelAt(19, 19)[2], 255);
  // The clip is set before BeginFrame on purpose, since starting a frame drops it. Callers that
  // want a clip have to set it after BeginFrame, as the tests below do.
  r.SetClip(PixelRect{0, 0, 2, 2});
  r.BeginFrame(Color::Black());
  FillRect(r, 0, 0, 20, 20, Color::White());
  EXPECT_EQ(Red(r, 19, 19), 255) << "a new frame drops the clip";
}

// A clip is a pixel mask: inside it a shape paints exactly what it paints unclipped, and
// outside it nothing changes, wherever the shape lies against the clip and against the
// picture's edges. Upright boxes wholly beside the clip are the trap: their straight rows
// must not paint from column 0 up to the clip (slivers down the picture's left side).
TEST(SoftwareRendererTest, ClippedShapesPaintTheirUnclippedPixelsInsideTheClipAndNothingElse) {
  constexpr int kWidth = 48, kHeight = 40;
  struct Clip {
    const char* name;
    PixelRect rect;
  };
  // In pixels that exist these are columns 12..35 and rows 10..29, then columns 0..17 and rows
  // 0..25, then columns 30..47 and rows 18..39. The last two reach past the picture, so the clip
  // itself must also be cut to it.
  const Clip clips[] = {
      {"clip inside the picture", {12, 10, 24, 20}},
      {"clip over the left and bottom edges", {-6, -4, 24, 30}},
      {"clip over the right and top edges", {30, 18, 40, 40}},
  };
  struct Look {
    const char* name;
    ShapeStyle style;
  };
  std::vector<Look> looks;
  looks.push_back({"rectangle", ShapeStyle{}});
  ShapeStyle rounded;
  rounded.kind = ShapeKind::RoundedRectangle;
  rounded.cornerRadius = 0.2f;
  looks.push_back({"rounded rectangle", rounded});
  ShapeStyle framed = rounded;
  framed.outlineWidth = 0.15f;
  framed.outline = {0, 1, 0, 1};
  framed.gradient = true;
  framed.gradientTop = {0, 0, 1, 0.6f};
  looks.push_back({"outlined gradient rounded rectangle", framed});
  ShapeStyle disc;
  disc.kind = ShapeKind::Circle;
  looks.push_back({"circle", disc});
  ShapeStyle wedge;
  wedge.kind = ShapeKind::Polygon;
  wedge.points = {{0, 0}, {1, 0.3f}, {0.4f, 1}};
  looks.push_back({"polygon", wedge});
  struct Place {
    const char* name;
    Vector2 centre;
    Vector2 size;
    float turnDeg;
  };
  // The names that mention the clip fit the first one, which spans x from 12 to 36. The box wholly
  // left of it covers 3 to 9 and the one wholly right of it 39 to 45. Against the other clips the
  // same boxes lie elsewhere: the left one is inside the second clip.
  const Place places[] = {
      {"over the picture's left edge", {-2, 20}, {12, 16}, 0},
      {"over the picture's right edge", {kWidth + 2, 20}, {12, 16}, 0},
      {"over the picture's top edge", {24, kHeight + 2}, {16, 12}, 0},
      {"over the picture's bottom edge", {24, -2}, {16, 12}, 0},
      {"wholly left of the clip, in the picture", {6, 20}, {6, 16}, 0},
      {"wholly right of the clip, in the picture", {42, 20}, {6, 16}, 0},
      {"across the clip's left edge", {12, 20}, {10, 14}, 0},
      {"across the clip's right edge", {36, 20}, {10, 14}, 0},
      {"across the clip's top and bottom", {24, 20}, {8, 36}, 0},
      {"turned over the picture's left edge", {0, 20}, {14, 18}, 30},
      {"over the picture's bottom left corner", {-1, -1}, {14, 12}, 0},
  };
  // Both renderers serve all combinations. BeginFrame clears the picture and drops the clip of the
  // round before, so nothing carries over.
  SoftwareRenderer unclipped(kWidth, kHeight);
  SoftwareRenderer clipped(kWidth, kHeight);
  // The rightmost factor applies first: the unit square around the origin is scaled to size, then
  // turned, then moved, so centre is the middle of the box. The first place, centre x -2 and width
  // 12, covers x from -8 to 4. Scaling after the turn would skew the turned box.
  const auto draw = [](SoftwareRenderer& r, const ShapeStyle& style, const Place& place) {
    const Affine2D toScreen = Affine2D::Translate(place.centre) * Affine2D::Rotate(place.turnDeg * Mathf::kDeg2Rad) *
                              Affine2D::Scale(place.size);
    r.FillShape(toScreen, {-0.5f, -0.5f, 1, 1}, style, 1.0f);
  };
  // Counts painted pixels inside the clips. Without it the comparison would also pass if both
  // renderers drew nothing at all.
  long paintedInside = 0;
  for (const Clip& clip : clips) {
    for (const Look& look : looks) {
      for (const Place& place : places) {
        unclipped.BeginFrame(Color::Black());
        draw(unclipped, look.style, place);
        clipped.BeginFrame(Color::Black());
        clipped.SetClip(clip.rect);
        draw(clipped, look.style, place);
        for (int y = 0; y < kHeight; ++y) {
          for (int x = 0; x < kWidth; ++x) {
            const bool inside = x >= clip.rect.x && x < clip.rect.x + clip.rect.width && y >= clip.rect.y &&
                                y < clip.rect.y + clip.rect.height;
            // Outside the clip the expected pixel is the opaque black of BeginFrame. Inside, all
            // four channels must match the unclipped drawing exactly, with no tolerance, so soft
            // rims and gradients have to come out the same too.
            const auto want = inside ? unclipped.PixelAt(x, y) : std::array<std::uint8_t, 4>{0, 0, 0, 255};
            ASSERT_EQ(clipped.PixelAt(x, y), want)
                << clip.name << ", " << look.name << " " << place.name << ": pixel " << x << "," << y
                << (inside ? " inside" : " outside") << " the clip";
            if (inside && want[0] + want[1] + want[2] > 0) ++paintedInside;
          }
        }
      }
    }
  }
  EXPECT_GT(paintedInside, 0) << "the shapes meeting the clips paint inside them";
}

// [SECTION] Textures

PixelImage Picture(int width, int height, const std::vector<std::array<std::uint8_t, 4>>& texels) {
  // Texels are listed row by row from the top, four bytes each. The count is not checked here, so
  // callers must pass width * height of them for the picture to be complete.
  PixelImage image{width, height, {}};
  for (const auto& t : texels) image.rgba.insert(image.rgba.end(), t.begin(), t.end());
  return image;
}

TEST(SoftwareRendererTest, TextureTexelsLandOnTheirPixelsTopRowUp) {
  SoftwareRenderer r(2, 2);
  const TextureId texture = r.CreateTexture(Picture(2, 2, {{255, 0, 0, 255}, {0, 255, 0, 255},  // top row
                                                           {0, 0, 255, 255}, {255, 255, 255, 255}}));
  ASSERT_NE(texture, 0u);
  r.BeginFrame(Color::Black());
  // Two texels over two pixels put each texel centre on a pixel centre, so the colours come
  // through unmixed. PixelAt counts rows from the bottom, which is why the texels listed first are
  // expected at y = 1.
  FillRect(r, 0, 0, 2, 2, Color::White(), BlendMode::Alpha, texture);
  EXPECT_EQ(r.PixelAt(0, 1), (std::array<std::uint8_t, 4>{255, 0, 0, 255}));
  EXPECT_EQ(r.PixelAt(1, 1), (std::array<std::uint8_t, 4>{0, 255, 0, 255}));
  EXPECT_EQ(r.PixelAt(0, 0), (std::array<std::uint8_t, 4>{0, 0, 255, 255}));
  EXPECT_EQ(r.PixelAt(1, 0), (std::array<std::uint8_t, 4>{255, 255, 255, 255}));
}

TEST(SoftwareRendererTest, StretchedTextureFiltersBetweenTexelsAndClampsAtTheBorder) {
  // Each of the two texels covers 20 pixels, with centres at x = 10 and x = 30. Pixels before 10
  // or past 30 have no neighbour to mix with and take the border texel. Column 20 has its centre
  // at 20.5, (20.5 - 10) / 20 = 0.525 of the way, or about 134.
  SoftwareRenderer r(40, 1);
  const TextureId texture = r.CreateTexture(Picture(2, 1, {{0, 0, 0, 255}, {255, 255, 255, 255}}));
  r.BeginFrame(Color::Black());
  FillRect(r, 0, 0, 40, 1, {1, 0.5f, 1, 1}, BlendMode::Alpha, texture);
  EXPECT_EQ(Red(r, 0, 0), 0) << "the outer quarter clamps to the first texel";
  EXPECT_EQ(Red(r, 39, 0), 255) << "and to the last";
  EXPECT_NEAR(Red(r, 20, 0), 140, 8) << "halfway between the texel centres";
  EXPECT_NEAR(r.PixelAt(39, 0)[1], 128, 1) << "the tint multiplies";
  // Brightness may not drop from one column to the next, which catches a wrong step in the filter
  // that the few fixed samples would miss.
  for (int x = 1; x < 40; ++x) EXPECT_GE(Red(r, x, 0), Red(r, x - 1, 0)) << "column " << x;
}

// Text drawn at its own size puts texel centres on pixel centres: every pixel shows its
// texel tinted and blended as is, however the empty texels around the ink lie, and a
// hair off the texel centres (filtering) the picture is the same to a step or two.
TEST(SoftwareRendererTest, TexelsOnPixelCentresBlendUnfiltered) {
  constexpr int kSide = 23;
  // A fixed seed makes runs repeatable on one standard library. The distribution's algorithm is
  // left to the library, so the bytes can differ between platforms and the checks must hold for
  // any values.
  std::mt19937 random(5);
  std::uniform_int_distribution<int> byte(0, 255);
  PixelImage ink{kSide, kSide, {}};
  PixelImage colours{kSide, kSide, {}};
  for (int y = 0; y < kSide; ++y) {
    for (int x = 0; x < kSide; ++x) {
      // Empty borders and gaps, partial and solid ink between.
      const bool empty = y < 3 || x < 2 || x > kSide - 4 || (x % 7 == 3);
      // Both pictures share this alpha, so they differ in colour alone: one is pure white ink, the
      // other has random colours even where alpha is 0, and those hidden colours must not show.
      const auto a = static_cast<std::uint8_t>(empty ? 0 : (x % 5 == 0 ? 255 : byte(random)));
      ink.rgba.insert(ink.rgba.end(), {255, 255, 255, a});
      colours.rgba.insert(colours.rgba.end(), {static_cast<std::uint8_t>(byte(random)),
                                               static_cast<std::uint8_t>(byte(random)),
                                               static_cast<std::uint8_t>(byte(random)), a});
    }
  }
  const Color background{0.3f, 0.6f, 0.9f, 1.0f};
  const Color tint{1.0f, 0.8f, 0.4f, 0.9f};
  for (const PixelImage* picture : {&ink, &colours}) {
    for (BlendMode mode : {BlendMode::Alpha, BlendMode::Additive}) {
      SCOPED_TRACE((picture == &ink ? "white ink, " : "coloured, ") +
                   std::string(mode == BlendMode::Alpha ? "alpha" : "additive"));
      SoftwareRenderer exact(kSide + 4, kSide + 4);
      SoftwareRenderer filtered(kSide + 4, kSide + 4);
      const TextureId a = exact.CreateTexture(*picture);
      const TextureId b = filtered.CreateTexture(*picture);
      exact.BeginFrame(background);
      filtered.BeginFrame(background);
      // The quad covers columns 2..24 and rows 1..23. The shift of 0.006 in the other renderer
      // moves no edge across a pixel centre, so both paint the same set of pixels and can be
      // compared one to one.
      FillRect(exact, 2, 1, 2 + kSide, 1 + kSide, tint, mode, a);
      // Off by under a 100th of a texel: filtering blends in at most 2/256 of a neighbour.
      FillRect(filtered, 2.006f, 1.006f, 2.006f + kSide, 1.006f + kSide, tint, mode, b);
      for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
          // Texel rows run down from the top while y counts up from the bottom, so the row is
          // flipped: y = 0 reads row 22, the last one.
          const std::uint8_t* t = &picture->rgba[static_cast<std::size_t>((kSide - 1 - y) * kSide + x) * 4];
          const auto p = exact.PixelAt(x + 2, y + 1);
          const float alpha = t[3] / 255.0f * tint.a;
          const float texelTint[3] = {tint.r, tint.g, tint.b};
          const float under[3] = {background.r, background.g, background.b};
          for (int k = 0; k < 3; ++k) {
            // On the 0..255 scale, solid white ink in green gives 255 * 0.8 * 0.9 = 183.6. Alpha
            // mode adds 153 * 0.1 of the background for 198.9; additive mode adds all 153, and
            // 336.6 is capped at 255.
            const float colour = t[k] * texelTint[k] * alpha;
            const float expected = mode == BlendMode::Alpha ? colour + under[k] * 255.0f * (1.0f - alpha)
                                                            : std::min(255.0f, colour + under[k] * 255.0f);
            ASSERT_NEAR(p[k], expected, 2.0f) << "pixel " << x << "," << y << " channel " << k;
            ASSERT_NEAR(p[k], filtered.PixelAt(x + 2, y + 1)[k], 3) << "pixel " << x << "," << y << " channel " << k;
          }
        }
      }
    }
  }
}

// Upright quads of texels one to one on pixels are copied row by row instead of drawn as
// two triangles: the pixels must be the very same, inside clips, at picture edges, for
// parts of a larger texture (a glyph of an atlas), in both modes; a quad a hair off the
// texel grid, or turned, is drawn as triangles.
TEST(SoftwareRendererTest, UprightQuadsOfTexelsOnPixelsDrawWhatTheirTwoTrianglesDraw) {
  constexpr int kTexture = 40;
  std::mt19937 random(9);
  std::uniform_int_distribution<int> byte(0, 255);
  PixelImage ink{kTexture, kTexture, {}};
  PixelImage colours{kTexture, kTexture, {}};
  for (int i = 0; i < kTexture * kTexture; ++i) {
    const auto a = static_cast<std::uint8_t>(i % 9 == 0 ? 0 : byte(random));
    ink.rgba.insert(ink.rgba.end(), {255, 255, 255, a});
    colours.rgba.insert(colours.rgba.end(), {static_cast<std::uint8_t>(byte(random)),
                                             static_cast<std::uint8_t>(byte(random)),
                                             static_cast<std::uint8_t>(byte(random)), a});
  }
  // Clipped and cut-off quads must start reading inside the texture, not at its corner. In the
  // clipped case column 10 is 8 pixels into a quad that starts at texel 4, so it shows texel 12.
  // From u0 = 3.5 the pixel centres fall on texel borders, so a plain copy would be wrong there.
  const struct {
    const char* name;
    float x, y, width, height;           // screen pixels, origin bottom left
    float u0, v0;                        // texels of the top left corner
    std::optional<PixelRect> clip;
  } cases[] = {
      {"whole texture", 3, 4, 40, 40, 0, 0, std::nullopt},
      {"part of it", 10, 12, 9, 14, 17, 5, std::nullopt},
      {"clipped", 2, 2, 30, 30, 4, 4, PixelRect{10, 8, 11, 13}},
      {"off the picture's edges", -6, 40, 20, 20, 0, 10, std::nullopt},
      {"a hair off the grid", 5.004f, 6.004f, 12, 12, 3, 3, std::nullopt},
      {"between texels", 5, 6, 12, 12, 3.5f, 3, std::nullopt},
  };
  const Color tint{0.9f, 0.7f, 1.0f, 0.8f};
  for (const PixelImage* picture : {&ink, &colours}) {
    for (const BlendMode mode : {BlendMode::Alpha, BlendMode::Additive}) {
      for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + (picture == &ink ? ", white ink" : ", coloured") +
                     (mode == BlendMode::Alpha ? ", alpha" : ", additive"));
        // Turns an offset in texels from the quad's top left into 0..1 coordinates, with dv
        // growing downwards, so the bottom corners pass c.height. The part of 9 by 14 at (17, 5)
        // runs from (0.425, 0.125) to (0.65, 0.475).
        const auto uv = [&](float du, float dv) {
          return Vector2{(c.u0 + du) / kTexture, (c.v0 + dv) / kTexture};
        };
        const std::vector<Vertex> v = {At(c.x, c.y, tint, uv(0, c.height)),
                                       At(c.x + c.width, c.y, tint, uv(c.width, c.height)),
                                       At(c.x + c.width, c.y + c.height, tint, uv(c.width, 0)),
                                       At(c.x, c.y + c.height, tint, uv(0, 0))};
        SoftwareRenderer quad(48, 52);
        SoftwareRenderer triangles(48, 52);
        // The clip comes after BeginFrame because a new frame drops it. The other way round the
        // clipped case would compare two unclipped pictures and still pass.
        for (SoftwareRenderer* r : {&quad, &triangles}) {
          r->BeginFrame({0.2f, 0.4f, 0.6f, 1.0f});
          r->SetClip(c.clip);
        }
        // a b c, a c d is a quad; the same two triangles another way round are not.
        quad.DrawTriangles(v, std::vector<std::uint32_t>{0, 1, 2, 0, 2, 3}, quad.CreateTexture(*picture), mode);
        // 1 2 0 and 2 3 0 are the same triangles with the same winding, started at another corner.
        // The index pattern no longer reads as a quad, so this renderer takes the triangle path
        // and serves as the reference.
        triangles.DrawTriangles(v, std::vector<std::uint32_t>{1, 2, 0, 2, 3, 0}, triangles.CreateTexture(*picture),
                                mode);
        const PixelImage a = quad.ReadPixels(), b = triangles.ReadPixels();
        int differing = 0;
        // Differing bytes are counted over the whole picture, so a failure says how far the two
        // paths are apart instead of reporting each byte.
        for (std::size_t i = 0; i < a.rgba.size(); ++i) differing += a.rgba[i] != b.rgba[i] ? 1 : 0;
        EXPECT_EQ(differing, 0);
      }
    }
  }
}

// A texel next to a transparent one must not pull dark colour from it while filtering.
TEST(SoftwareRendererTest, FilteringNextToTransparentTexelsAddsNoDarkFringe) {
  SoftwareRenderer r(32, 1);
  // Filtering has to mix colours already multiplied by alpha. Halfway, red then gives 127.5 at
  // alpha 0.5, and white behind it fills up to 255. Mixing plain colours and applying alpha
  // afterwards would give 127.5 * 0.5 + 127.5, about 191, a dark rim.
  const TextureId texture = r.CreateTexture(Picture(2, 1, {{255, 0, 0, 255}, {0, 0, 0, 0}}));
  r.BeginFrame(Color::White());
  FillRect(r, 0, 0, 32, 1, Color::White(), BlendMode::Alpha, texture);
  for (int x = 0; x < 32; ++x) EXPECT_GE(Red(r, x, 0), 254) << "column " << x;
  EXPECT_NEAR(r.PixelAt(16, 0)[1], 128, 10) << "half covered in the middle";
}

TEST(SoftwareRendererTest, TexturesAreMadeFromCompletePicturesAndFreedById) {
  // Id 0 stands for no texture, so it doubles as the answer for a refused picture. A 2 by 2
  // picture needs 16 bytes, and 15 must be refused before anything reads past the end.
  SoftwareRenderer r(4, 4);
  EXPECT_EQ(r.CreateTexture(PixelImage{}), 0u);
  EXPECT_EQ(r.CreateTexture(PixelImage{2, 2, std::vector<std::uint8_t>(15, 255)}), 0u) << "too few bytes";
  EXPECT_EQ(r.CreateTexture(PixelImage{-2, 2, {}}), 0u);
  const TextureId first = r.CreateTexture(Picture(1, 1, {{255, 255, 255, 255}}));
  r.DestroyTexture(first);
  // Freeing an id twice, or freeing 0, must do nothing. The count of 1 further down shows that
  // neither these calls nor the refused pictures disturb the live textures.
  r.DestroyTexture(first);
  r.DestroyTexture(0);
  const TextureId second = r.CreateTexture(Picture(1, 1, {{255, 255, 255, 255}}));
  EXPECT_NE(first, second) << "a freed id is not handed out again";
  EXPECT_EQ(r.TextureCount(), 1u);
  r.BeginFrame(Color::Black());
  // A stale id must not fall back to an untextured fill, which would paint white here. Since ids
  // are not reused, it cannot show another picture either.
  FillRect(r, 0, 0, 4, 4, Color::White(), BlendMode::Alpha, first);
  EXPECT_EQ(Red(r, 1, 1), 0) << "a freed texture draws nothing";
  FillRect(r, 0, 0, 4, 4, Color::White(), BlendMode::Alpha, second);
  EXPECT_EQ(Red(r, 1, 1), 255);
}

// [SECTION] Orientation and read back

TEST(SoftwareRendererTest, BottomOfTheScreenIsTheLastRowRead) {
  SoftwareRenderer r(6, 5);
  r.BeginFrame(Color::Black());
  FillRect(r, 0, 0, 6, 1, {1, 0, 0, 1});  // the bottom row
  FillRect(r, 0, 4, 3, 5, {0, 1, 0, 1});  // the left half of the top row
  const PixelImage image = r.ReadPixels();
  ASSERT_EQ(image.width, 6);
  ASSERT_EQ(image.height, 5);
  ASSERT_EQ(image.rgba.size(), 6u * 5u * 4u);
  // Here row counts from the top, as the bytes are stored, unlike the y of PixelAt. The bottom
  // right pixel (5, 4) starts at byte (4 * 6 + 5) * 4 = 116 of 120.
  const auto at = [&](int x, int row) { return &image.rgba[(static_cast<std::size_t>(row) * 6 + x) * 4]; };
  EXPECT_EQ(at(5, 4)[0], 255) << "bottom row read last";
  EXPECT_EQ(at(0, 0)[1], 255) << "top row read first";
  EXPECT_EQ(at(5, 0)[1], 0);
  EXPECT_EQ(at(2, 2)[0], 0);
  // x = 6 is one past the last column. The answer has alpha 0, so it differs from a cleared pixel
  // of this frame, which has alpha 255.
  EXPECT_EQ(r.PixelAt(6, 0), (std::array<std::uint8_t, 4>{0, 0, 0, 0})) << "outside the picture";
}

// Without arguments the picture is 720 by 1280. Zero and negative sizes are raised to 1, so there
// is at least one pixel to hold.
TEST(SoftwareRendererTest, SizeIsAtLeastOnePixel) {
  SoftwareRenderer standard;
  EXPECT_EQ(standard.WidthPx(), 720);
  EXPECT_EQ(standard.HeightPx(), 1280);
  SoftwareRenderer tiny(0, -3);
  EXPECT_EQ(tiny.WidthPx(), 1);
  EXPECT_EQ(tiny.HeightPx(), 1);
}

// [SECTION] Broken input

TEST(SoftwareRendererTest, BrokenTrianglesDrawNothingAndStayInsideThePicture) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    const char* name;
    std::array<Vertex, 3> corners;
    bool drawsSomething;
  };
  // Broken positions must drop the triangle, while a broken colour may still paint some colour.
  // The far triangle contains the whole picture, so it has to be cut to the picture before pixels
  // are written. In the sliver, 8.0000005f rounds to the next float above 8, so its area is tiny
  // but not zero, and it still may not paint.
  const Case cases[] = {
      {"a corner not a number", {At(0, 0), At(nan, 0), At(0, 8)}, false},
      {"a corner at infinity", {At(0, 0), At(inf, 0), At(0, 8)}, false},
      {"all corners on one line", {At(0, 0), At(4, 4), At(8, 8)}, false},
      {"colour not a number", {At(0, 0, {nan, nan, nan, 1}), At(8, 0), At(0, 8)}, true},
      {"far past the picture", {At(-1e9f, -1e9f), At(1e9f, -1e9f), At(0, 1e9f)}, true},
      {"a sliver thinner than float", {At(0, 0), At(8, 8), At(8, 8.0000005f)}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SoftwareRenderer r(8, 8);
    r.BeginFrame({0, 0, 1, 1});
    r.DrawTriangles(c.corners, std::vector<std::uint32_t>{0, 1, 2}, 0, BlendMode::Alpha);
    int changed = 0;
    for (int y = 0; y < 8; ++y) {
      // Compares all four channels with the blue the frame was cleared to. What a broken colour
      // turns into is left open; it only has to differ from that blue somewhere.
      for (int x = 0; x < 8; ++x) changed += r.PixelAt(x, y) != std::array<std::uint8_t, 4>{0, 0, 255, 255};
    }
    EXPECT_EQ(changed > 0, c.drawsSomething) << changed << " pixels changed";
  }
}

// [SECTION] PNG files

class SavePngTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::random_device rd;
    // The random number in the name keeps test processes that run at the same time out of each
    // other's folder.
    dir_ = std::filesystem::temp_directory_path() / ("deepdrill-png-" + std::to_string(rd()));
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override {
    // With an error code remove_all reports trouble there instead of throwing, so a failed
    // clean-up does not fail a test that passed.
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  std::filesystem::path dir_;
};

TEST_F(SavePngTest, WritesAPictureThatReadsBackTheSame) {
  SoftwareRenderer r(7, 5);
  r.BeginFrame({0, 0, 1, 1});
  FillRect(r, 0, 0, 1, 1, {1, 0.5f, 0, 1});  // bottom left pixel
  const std::filesystem::path file = dir_ / "frame.png";
  ASSERT_TRUE(r.SavePng(file));
  SDL_Surface* loaded = IMG_Load(file.string().c_str());
  ASSERT_NE(loaded, nullptr) << IMG_GetError();
  // The loader may return another pixel layout. RGBA32 fixes the byte order in memory to red,
  // green, blue, alpha on any machine, which the byte checks below rely on.
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  // Freed before the assertion, because a failing ASSERT leaves the test at once and would leak
  // the loaded surface.
  SDL_FreeSurface(loaded);
  ASSERT_NE(rgba, nullptr);
  EXPECT_EQ(rgba->w, 7);
  EXPECT_EQ(rgba->h, 5);
  // Row 4 is the last of five, the bottom of the screen. The step is pitch, not width * 4, because
  // a surface may pad its rows.
  const auto* bottomLeft = static_cast<const std::uint8_t*>(rgba->pixels) + 4 * rgba->pitch;
  EXPECT_EQ(bottomLeft[0], 255);
  EXPECT_EQ(bottomLeft[1], 128);
  EXPECT_EQ(bottomLeft[2], 0);
  // Column 6 of the first row, 24 bytes in, lies outside the drawn pixel and still shows the blue
  // background.
  const auto* topRight = static_cast<const std::uint8_t*>(rgba->pixels) + 6 * 4;
  EXPECT_EQ(topRight[2], 255);
  SDL_FreeSurface(rgba);
}

TEST_F(SavePngTest, FailsWithOneLogLine) {
  struct Case {
    const char* name;
    PixelImage image;
    std::filesystem::path file;
  };
  // Each case fails for a different reason: the path cannot be opened, there are no pixels, or 4
  // bytes stand where 4 * 4 * 4 = 64 are needed.
  const Case cases[] = {
      {"missing folder", PixelImage{1, 1, {1, 2, 3, 4}}, dir_ / "no" / "such" / "folder" / "x.png"},
      {"empty picture", PixelImage{}, dir_ / "empty.png"},
      {"fewer bytes than pixels", PixelImage{4, 4, {1, 2, 3, 4}}, dir_ / "short.png"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new capture for each case, so the count of one line applies to that call alone. No log
    // line would hide the failure, and several would report it more than once.
    LogCapture log;
    EXPECT_FALSE(Renderer::SavePng(c.image, c.file));
    EXPECT_EQ(log.Lines().size(), 1u);
    EXPECT_FALSE(std::filesystem::exists(c.file));
  }
}

TEST_F(SavePngTest, AWriteThatFailsHalfwayIsAFailure) {
  // The device takes the file open and refuses every byte, as a full disk does.
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
  // Noise hardly compresses, so the encoder has many bytes to write. A flat picture would shrink
  // to very little and test the write less.
  PixelImage noisy{64, 64, std::vector<std::uint8_t>(64 * 64 * 4)};
  std::uint32_t seed = 7;
  // The unsigned product wraps at 32 bits, which is well defined. The top byte is used because the
  // low bits of such a generator repeat after short cycles and would compress better.
  for (std::uint8_t& byte : noisy.rgba) byte = static_cast<std::uint8_t>((seed = seed * 1103515245u + 12345u) >> 24);
  LogCapture log;
  // The failure cases above expect no file to be left behind. Here the path existed before the
  // call and is not a regular file, so clearing up after the failed write must leave it in place.
  EXPECT_FALSE(Renderer::SavePng(noisy, "/dev/full"));
  EXPECT_EQ(log.Lines().size(), 1u);
  EXPECT_TRUE(std::filesystem::exists("/dev/full")) << "a device is never removed";
}

}  // namespace
}  // namespace deepdrill::platform
