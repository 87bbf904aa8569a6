// Shapes, pictures and lines painted on the headless renderer: the area they cover, their
// soft edges, gradients and outlines, and the triangulation under them.
//
// Index
//   [SECTION] Shapes
//   [SECTION] Pictures and lines
//   [SECTION] Triangulation

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Affine2D.h"
#include "platform/Painter.h"
#include "platform/ShapeTessellator.h"
#include "platform/SoftwareRenderer.h"

namespace deepdrill::platform {
namespace {

constexpr float kPi = Mathf::kPi;

// White painted on black: the sum of red over the picture is the covered area in pixels.
float CoveredArea(const SoftwareRenderer& r) {
  // A half-covered pixel holds about 128 and adds about 0.5, so soft edges count by their share.
  // Only red is read, so the sum is an area only while fill and outline are both white.
  float area = 0.0f;
  for (int y = 0; y < r.HeightPx(); ++y) {
    for (int x = 0; x < r.WidthPx(); ++x) area += static_cast<float>(r.PixelAt(x, y)[0]) / 255.0f;
  }
  return area;
}

ShapeStyle Style(ShapeKind kind) {
  // All other fields keep their defaults. The area tests never set a fill, so they rely on the
  // default being opaque white.
  ShapeStyle style;
  style.kind = kind;
  return style;
}

class PainterTest : public ::testing::Test {
 protected:
  // Members are built in the order they are declared, so renderer_ must stay above painter_, which
  // is constructed from it. The frame begun here gives tests that paint at once a black picture to
  // start from.
  PainterTest() : renderer_(200, 200), painter_(renderer_) { renderer_.BeginFrame(Color::Black()); }
  SoftwareRenderer renderer_;
  Painter painter_;
};

// [SECTION] Shapes

TEST_F(PainterTest, ShapesCoverAboutTheirArea) {
  ShapeStyle rounded = Style(ShapeKind::RoundedRectangle);
  // Each corner loses a square of side r less a quarter disc, so four corners lose (4 − π)·r²,
  // which is (4 − π)·400 for this radius.
  rounded.cornerRadius = 20.0f;
  ShapeStyle pill = Style(ShapeKind::RoundedRectangle);
  // In the 150 × 40 case below the radius comes down to 20, which leaves a 110 × 40 middle and two
  // half discs that make one circle of radius 20.
  pill.cornerRadius = 500.0f;  // more than half the short side: the ends turn round
  ShapeStyle arrow = Style(ShapeKind::Polygon);
  // Polygon points are fractions of the rectangle. The outer triangle covers 0.5 of it and the
  // notch takes away 0.5 · 1 · 0.3 = 0.15, hence the 0.35 in the expected area.
  arrow.points = {{0, 0}, {1, 0.5f}, {0, 1}, {0.3f, 0.5f}};  // concave
  ShapeStyle spiky = Style(ShapeKind::Polygon);
  // A strip 0.2 high with teeth 0.8 high on it: 0.2 for the strip, 0.16 for each of the two full
  // teeth and 0.08 for the half tooth on the right make 0.6.
  spiky.points = {{0, 0}, {1, 0}, {1, 1}, {0.8f, 0.2f}, {0.6f, 1}, {0.4f, 0.2f}, {0.2f, 1}, {0, 0.2f}};
  struct Case {
    const char* name;
    ShapeStyle style;
    Affine2D toScreen;
    Rect rect;
    float area;
  };
  // In a product of transforms the right-hand one acts first, so the turned shapes rotate about
  // their own centre and then move to (100, 100). A transform multiplies the area by its
  // determinant: the shear keeps 6000, while the 2 × 1 stretch doubles both the box and what its
  // corners lose. A negative size spans the same box from the opposite corner, here 50 to 150 on
  // both axes.
  const Case cases[] = {
      {"rectangle", Style(ShapeKind::Rectangle), Affine2D::Identity(), {20.3f, 30.6f, 101.1f, 57.2f}, 101.1f * 57.2f},
      {"turned rectangle", Style(ShapeKind::Rectangle), Affine2D::Translate({100, 100}) * Affine2D::Rotate(0.6f),
       {-50, -30, 100, 60}, 6000.0f},
      {"rounded rectangle", rounded, Affine2D::Identity(), {10, 10, 160, 100},
       160.0f * 100.0f - (4.0f - kPi) * 400.0f},
      {"pill", pill, Affine2D::Identity(), {20, 50, 150, 40}, 110.0f * 40.0f + kPi * 400.0f},
      {"circle", Style(ShapeKind::Circle), Affine2D::Identity(), {30, 40, 120, 120}, kPi * 3600.0f},
      {"small circle", Style(ShapeKind::Circle), Affine2D::Identity(), {100.2f, 100.7f, 6, 6}, kPi * 9.0f},
      {"scaled ellipse", Style(ShapeKind::Circle), Affine2D::Translate({100, 100}) * Affine2D::Scale({4, 2}),
       {-20, -20, 40, 40}, kPi * 80.0f * 40.0f},
      {"concave arrow", arrow, Affine2D::Identity(), {20, 20, 150, 150}, 150.0f * 150.0f * 0.35f},
      {"comb", spiky, Affine2D::Identity(), {10, 10, 180, 180}, 180.0f * 180.0f * 0.6f},
      {"mirrored rectangle", Style(ShapeKind::Rectangle), Affine2D::Scale({-1, 1}) * Affine2D::Translate({-150, 0}),
       {20, 20, 80, 50}, 4000.0f},
      {"negative size", Style(ShapeKind::Circle), Affine2D::Identity(), {150, 150, -100, -100}, kPi * 2500.0f},
      {"sheared rectangle", Style(ShapeKind::Rectangle), Affine2D{1, 0, 0.5f, 1, 60, 40}, {0, 0, 100, 60}, 6000.0f},
      {"unevenly stretched rounded rectangle", rounded, Affine2D::Scale({2, 1}), {10, 30, 80, 100},
       160.0f * 100.0f - (4.0f - kPi) * 400.0f * 2.0f},
      {"turned outlined circle", [] {
         // The outline is white like the fill, so the expected area is the whole disc of radius
         // 50. An outline lying outside the edge, or a gap between the two colours, would change
         // the sum.
         ShapeStyle s = Style(ShapeKind::Circle);
         s.outlineWidth = 4.0f;
         s.outline = Color::White();
         return s;
       }(), Affine2D::Translate({100, 100}) * Affine2D::Rotate(1.1f), {-50, -50, 100, 100}, kPi * 2500.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Without a fresh frame the shapes of earlier cases would stay in the picture and be counted
    // again.
    renderer_.BeginFrame(Color::Black());
    painter_.FillShape(c.toScreen, c.rect, c.style);
    // One percent of the small circle's 28 square pixels would be finer than its soft rim allows,
    // so any area below 200 gets a flat tolerance of 2.
    EXPECT_NEAR(CoveredArea(renderer_), c.area, std::max(c.area * 0.01f, 2.0f));
  }
}

TEST_F(PainterTest, NothingIsDrawnForEmptyOrInvisibleShapes) {
  ShapeStyle line = Style(ShapeKind::Polygon);
  // Two points enclose nothing, however far apart they are.
  line.points = {{0, 0}, {1, 1}};
  ShapeStyle flat = Style(ShapeKind::Polygon);
  // Three points pass a check on the number of points, yet all lie on the diagonal, so the area is
  // still zero.
  flat.points = {{0, 0}, {0.5f, 0.5f}, {1, 1}};
  struct Case {
    const char* name;
    ShapeStyle style;
    Rect rect;
    float alpha;
  };
  // The NaN width needs its own case because every ordered comparison with NaN is false: a plain
  // test for a width of zero or less would let it through.
  const Case cases[] = {
      {"zero width", Style(ShapeKind::Rectangle), {10, 10, 0, 50}, 1.0f},
      {"fully faded", Style(ShapeKind::Circle), {10, 10, 50, 50}, 0.0f},
      {"two points", line, {10, 10, 50, 50}, 1.0f},
      {"points on a line", flat, {10, 10, 50, 50}, 1.0f},
      {"not a number", Style(ShapeKind::Rectangle), {10, 10, std::nanf(""), 50}, 1.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    renderer_.BeginFrame(Color::Black());
    painter_.FillShape(Affine2D::Identity(), c.rect, c.style, c.alpha);
    // Compared exactly, since even a faint soft rim around an empty shape would be a fault.
    EXPECT_EQ(CoveredArea(renderer_), 0.0f);
  }
}

// The rim fades over the pixel that an edge crosses, by how much of it the shape covers.
TEST_F(PainterTest, EdgesAreSoftenedByCoverage) {
  // The box spans x 10.5 to 20.5 and y 20 to 50. Columns 10 and 20 are each half covered and the
  // nine between them fully, while the lower edge falls exactly between rows 19 and 20.
  painter_.FillShape(Affine2D::Identity(), {10.5f, 20.0f, 10.0f, 30.0f}, Style(ShapeKind::Rectangle));
  EXPECT_EQ(renderer_.PixelAt(9, 30)[0], 0);
  EXPECT_NEAR(renderer_.PixelAt(10, 30)[0], 128, 2) << "left edge through the middle of a pixel";
  EXPECT_EQ(renderer_.PixelAt(15, 30)[0], 255);
  EXPECT_NEAR(renderer_.PixelAt(20, 30)[0], 128, 2) << "right edge through the middle of a pixel";
  EXPECT_EQ(renderer_.PixelAt(21, 30)[0], 0);
  EXPECT_EQ(renderer_.PixelAt(15, 20)[0], 255) << "an edge on a pixel border stays hard";
  EXPECT_EQ(renderer_.PixelAt(15, 19)[0], 0);

  renderer_.BeginFrame(Color::Black());
  painter_.FillShape(Affine2D::Identity(), {20, 20, 160, 160}, Style(ShapeKind::Circle));
  // Row 150 lies about 50 pixels above the centre of a circle of radius 80, so the edge crosses it
  // near x 38 and x 162. It slants there by nearly a pixel per row, so each crossing can touch
  // more than one pixel.
  int partial = 0;
  for (int x = 0; x < 200; ++x) {
    const int red = renderer_.PixelAt(x, 150)[0];
    partial += red > 0 && red < 255;
  }
  EXPECT_GE(partial, 2) << "a curve crossing a row leaves soft pixels at both ends";
  EXPECT_LE(partial, 6);
}

// Pixels along an edge are covered by their centre's distance d outside it: 0.5 − d,
// limited to 0..1; a sharp box by the product of the shares across its two pairs of sides
// (the exact area when upright). Every other pixel is inside or out.
float Share(float distanceOut) { return std::clamp(0.5f - distanceOut, 0.0f, 1.0f); }

TEST_F(PainterTest, EdgePixelsAreCoveredByTheirDistanceFromTheEdge) {
  struct Case {
    const char* name;
    ShapeKind kind;
    Affine2D toScreen;
    Rect rect;
    // A plain function pointer takes only lambdas without captures, so each formula repeats the
    // numbers of its own transform and rectangle. Change them together.
    float (*coverage)(Vector2 pixelCentre);
    float tolerance;  // 0..255
  };
  const Case cases[] = {
      {"upright rectangle", ShapeKind::Rectangle, Affine2D::Identity(), {40.25f, 50.0f, 100.0f, 60.7f},
       [](Vector2 p) {
         // The larger of the two signed distances belongs to the nearer side of the pair and is
         // negative inside. Column 40 has its centre at 40.5, so d = −0.25 and the share is 0.75;
         // column 140 has d = 0.25 and share 0.25.
         return Share(std::max(40.25f - p.x, p.x - 140.25f)) * Share(std::max(50.0f - p.y, p.y - 110.7f));
       },
       1.01f},
      {"turned rectangle", ShapeKind::Rectangle, Affine2D::Translate({100.3f, 99.6f}) * Affine2D::Rotate(0.5f),
       {-60, -30, 120, 60},
       [](Vector2 p) {
         // The pixel is moved and turned back into the rectangle's own axes, where its sides lie
         // at u = ±60 and v = ±30. The transform has no scale, so distances there are still screen
         // pixels.
         const Vector2 q = p - Vector2{100.3f, 99.6f};
         const float u = q.x * std::cos(0.5f) + q.y * std::sin(0.5f), v = -q.x * std::sin(0.5f) + q.y * std::cos(0.5f);
         return Share(std::fabs(u) - 60.0f) * Share(std::fabs(v) - 30.0f);
       },
       1.5f},
      {"circle", ShapeKind::Circle, Affine2D::Identity(), {30.4f, 40.1f, 120, 120},
       [](Vector2 p) { return Share(Vector2::Distance(p, {90.4f, 100.1f}) - 60.0f); }, 1.5f},
      {"rounded rectangle", ShapeKind::RoundedRectangle, Affine2D::Translate({0.3f, 0.6f}), {20, 30, 150, 120},
       [](Vector2 p) {
         // Corners of radius 25 whose centres span 50 × 35 pixels either side of (95.3, 90.6).
         const float ax = std::fabs(p.x - 95.3f) - 50.0f, ay = std::fabs(p.y - 90.6f) - 35.0f;
         // Past both corner centres the nearest edge point is on the arc, so the distance is
         // measured from the arc's centre. Anywhere else a straight side is nearest and the larger
         // offset decides.
         if (ax > 0.0f && ay > 0.0f) return Share(std::sqrt(ax * ax + ay * ay) - 25.0f);
         return Share(std::max(ax, ay) - 25.0f);
       },
       1.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ShapeStyle style = Style(c.kind);
    // Set for every kind, though the rectangle and circle formulas have no corner radius: those
    // kinds must ignore it.
    style.cornerRadius = 25.0f;
    renderer_.BeginFrame(Color::Black());
    painter_.FillShape(c.toScreen, c.rect, style);
    int edgePixels = 0;
    for (int y = 0; y < 200; ++y) {
      for (int x = 0; x < 200; ++x) {
        // Coverage is judged at the pixel's centre, half a pixel in from its integer corner.
        const float expected = c.coverage({static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f});
        ASSERT_NEAR(renderer_.PixelAt(x, y)[0], 255.0f * expected, c.tolerance) << "pixel " << x << "," << y;
        edgePixels += expected > 0.0f && expected < 1.0f;
      }
    }
    // Guards the test itself: with only empty and full pixels expected, the loop would say nothing
    // about soft edges. The upright rectangle gives 221, from two side columns of 61 rows and 99
    // more pixels in its top row.
    EXPECT_GT(edgePixels, 200) << "the edge was looked at";
  }
}

// An outline of w local units lies over w pixels (at scale 1) inside the edge: across a
// side, the outline colour's shares add up to w, however w falls on the pixel grid.
TEST_F(PainterTest, OutlineCoversItsWidth) {
  for (ShapeKind kind : {ShapeKind::Rectangle, ShapeKind::RoundedRectangle, ShapeKind::Circle}) {
    for (float width : {0.6f, 1.0f, 2.5f, 6.0f, 13.25f}) {
      SCOPED_TRACE(std::to_string(static_cast<int>(kind)) + " width " + std::to_string(width));
      ShapeStyle style = Style(kind);
      // Green fill and red outline on black keep the colours in separate channels, so red alone
      // measures the outline.
      style.fill = {0, 1, 0, 1};
      style.outline = {1, 0, 0, 1};
      style.outlineWidth = width;
      style.cornerRadius = 12.0f;
      renderer_.BeginFrame(Color::Black());
      painter_.FillShape(Affine2D::Identity(), {30.3f, 29.5f, 141, 141}, style);
      // Row 99's centre passes the middle; from the left edge to the centre.
      float outline = 0.0f;
      // Stopping at the middle leaves out the band on the right side. For width 2.5 the band runs
      // from 30.3 to 32.8, so pixels 30, 31 and 32 add 0.7 + 1 + 0.8.
      for (int x = 0; x < 100; ++x) outline += renderer_.PixelAt(x, 99)[0] / 255.0f;
      // The fixed part allows for colours rounded to bytes, which weighs most on thin outlines;
      // the rest grows with the number of pixels summed.
      EXPECT_NEAR(outline, width, 0.05f + 0.01f * width);
      EXPECT_EQ(renderer_.PixelAt(100, 99), (std::array<std::uint8_t, 4>{0, 255, 0, 255})) << "solid fill inside";
    }
  }
}

// The headless renderer fills shapes without triangles; the triangles every other back
// end gets must show the same picture.
TEST_F(PainterTest, ShapesFilledDirectlyLookLikeTheirTriangles) {
  ShapeStyle block = Style(ShapeKind::RoundedRectangle);
  block.cornerRadius = 14.0f;
  block.fill = {0.9f, 0.35f, 0.2f, 1};
  block.gradient = true;
  block.gradientTop = {1, 0.7f, 0.4f, 1};
  block.outlineWidth = 4.5f;
  block.outline = {0.25f, 0.1f, 0.05f, 1};
  ShapeStyle ghost = Style(ShapeKind::Circle);
  // Translucent paint matters here, because triangles that overlap would paint some pixels twice
  // and show up as a difference.
  ghost.fill = {0.4f, 0.8f, 1, 0.6f};
  ShapeStyle glow = Style(ShapeKind::Rectangle);
  glow.fill = {1, 0.8f, 0.25f, 0.5f};
  glow.blend = BlendMode::Additive;
  // A copy taken before the outline is added, so ghost itself stays without one.
  ShapeStyle ring = ghost;
  ring.outlineWidth = 3.0f;
  ring.outline = {1, 1, 1, 0.8f};
  struct Case {
    const char* name;
    ShapeStyle style;
    Affine2D toScreen;
    Rect rect;
  };
  const Case cases[] = {
      {"outlined gradient block", block, Affine2D::Identity(), {20.3f, 30.7f, 110, 104}},
      {"turned block", block, Affine2D::Translate({100, 100}) * Affine2D::Rotate(0.4f), {-60, -45, 120, 90}},
      {"see-through circle", ghost, Affine2D::Identity(), {40.5f, 20.2f, 130, 130}},
      {"ellipse with a ring", ring, Affine2D::Translate({100, 100}) * Affine2D::Scale({2.0f, 1.2f}),
       {-40, -50, 80, 100}},
      {"glowing turned panel", glow, Affine2D::Translate({90, 110}) * Affine2D::Rotate(-0.9f), {-70, -20, 140, 40}},
  };
  // The same size as the fixture's renderer, so both pictures can be compared byte by byte.
  SoftwareRenderer triangles(200, 200);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    renderer_.BeginFrame({0.1f, 0.15f, 0.2f, 1});
    triangles.BeginFrame({0.1f, 0.15f, 0.2f, 1});
    painter_.FillShape(c.toScreen, c.rect, c.style);
    // The qualified name bypasses the virtual call and runs the base class's FillShape, the
    // triangle route, on the same kind of renderer. Calling it without the qualifier would compare
    // the direct fill with itself.
    triangles.Renderer::FillShape(c.toScreen, c.rect, c.style, 1.0f);
    const PixelImage a = renderer_.ReadPixels();
    const PixelImage b = triangles.ReadPixels();
    long total = 0;
    int largest = 0;
    for (std::size_t i = 0; i < a.rgba.size(); ++i) {
      // Bytes are promoted to int before the subtraction, so the difference can go negative and
      // does not wrap.
      const int difference = std::abs(a.rgba[i] - b.rgba[i]);
      total += difference;
      largest = std::max(largest, difference);
    }
    // The mean runs over all 160,000 bytes, background included, so the differences must add up to
    // less than 16,000. The looser limit below lets single edge pixels differ, but not by much.
    EXPECT_LT(static_cast<double>(total) / static_cast<double>(a.rgba.size()), 0.1);
    EXPECT_LE(largest, 96) << "no pixel far off";
  }
}

TEST_F(PainterTest, ShapesStayInsideTheClip) {
  ShapeStyle style = Style(ShapeKind::RoundedRectangle);
  style.cornerRadius = 10.0f;
  style.outlineWidth = 3.0f;
  style.outline = Color::White();
  // Columns 50 to 79 and rows 60 to 79 lie wholly within the shape's fill. Every clipped-in pixel
  // must therefore be full white, and the clip's own border must be hard, not softened like a
  // shape's edge.
  renderer_.SetClip(PixelRect{50, 60, 30, 20});
  painter_.FillShape(Affine2D::Identity(), {20, 20, 160, 160}, style);
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 200; ++x) {
      const bool inside = x >= 50 && x < 80 && y >= 60 && y < 80;
      ASSERT_EQ(renderer_.PixelAt(x, y)[0], inside ? 255 : 0) << "pixel " << x << "," << y;
    }
  }
}

TEST_F(PainterTest, GradientRunsFromFillAtTheBottomToTheTop) {
  const Color bottom{1, 0, 0, 1}, top{0, 0, 1, 1};
  for (ShapeKind kind : {ShapeKind::Rectangle, ShapeKind::RoundedRectangle, ShapeKind::Circle}) {
    SCOPED_TRACE(static_cast<int>(kind));
    ShapeStyle style = Style(kind);
    style.fill = bottom;
    style.gradient = true;
    style.gradientTop = top;
    style.cornerRadius = 30.0f;
    renderer_.BeginFrame(Color::Black());
    painter_.FillShape(Affine2D::Identity(), {50, 0, 100, 200}, style);
    // Starting below zero lets the first row pass the strict comparison whatever its blue value
    // is.
    int lastBlue = -1;
    // Rows count upwards, so y 5 is near the bottom. It has t = 5.5 / 200 = 0.0275, which gives
    // red about 248 and blue about 7. The range stays clear of the soft rim at both ends.
    for (int y = 5; y < 195; y += 10) {
      const auto p = renderer_.PixelAt(100, y);
      const float t = (static_cast<float>(y) + 0.5f) / 200.0f;
      EXPECT_NEAR(p[0], 255.0f * (1 - t), 2.0f) << "row " << y;
      EXPECT_NEAR(p[2], 255.0f * t, 2.0f) << "row " << y;
      EXPECT_GT(p[2], lastBlue) << "row " << y;
      lastBlue = p[2];
    }
  }
}

TEST_F(PainterTest, OutlineLiesInsideTheEdge) {
  struct Case {
    const char* name;
    ShapeKind kind;
    std::vector<Vector2> points;
  };
  const Case cases[] = {
      {"rectangle", ShapeKind::Rectangle, {}},
      {"rounded rectangle", ShapeKind::RoundedRectangle, {}},
      {"circle", ShapeKind::Circle, {}},
      {"polygon", ShapeKind::Polygon, {{0, 0}, {1, 0}, {1, 1}, {0, 1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ShapeStyle style = Style(c.kind);
    style.fill = {0, 1, 0, 1};
    style.outline = {1, 0, 0, 1};
    // In the box from 40 to 160 the left band covers x 40 to 46 and the top band y 154 to 160.
    // Pixels 42 and 157 are therefore outline, and 48 is already fill.
    style.outlineWidth = 6.0f;
    style.cornerRadius = 10.0f;
    // Empty for every kind but the polygon, whose unit square gives the same box as the rectangle.
    style.points = c.points;
    renderer_.BeginFrame(Color::Black());
    painter_.FillShape(Affine2D::Identity(), {40, 40, 120, 120}, style);
    EXPECT_EQ(renderer_.PixelAt(100, 100), (std::array<std::uint8_t, 4>{0, 255, 0, 255})) << "centre is fill";
    EXPECT_EQ(renderer_.PixelAt(42, 100), (std::array<std::uint8_t, 4>{255, 0, 0, 255})) << "left band";
    EXPECT_EQ(renderer_.PixelAt(100, 157), (std::array<std::uint8_t, 4>{255, 0, 0, 255})) << "top band";
    EXPECT_EQ(renderer_.PixelAt(48, 100), (std::array<std::uint8_t, 4>{0, 255, 0, 255})) << "just inside the band";
    // A curve's polygon corners sit a hair outside it, so a trace of rim may show there.
    EXPECT_LT(renderer_.PixelAt(39, 100)[0], 40) << "at most a trace past the edge";
    EXPECT_LT(renderer_.PixelAt(100, 160)[0], 40) << "at most a trace past the edge";
    EXPECT_EQ(renderer_.PixelAt(38, 100)[0], 0) << "nothing further out";
    EXPECT_EQ(renderer_.PixelAt(100, 161)[0], 0) << "nothing further out";
  }
}

TEST_F(PainterTest, OutlineWiderThanTheShapeFillsItWithTheOutlineColour) {
  ShapeStyle style = Style(ShapeKind::Circle);
  style.fill = {0, 1, 0, 1};
  style.outline = {1, 0, 0, 1};
  // The circle's radius is only 20, so the inner edge of the outline would pass beyond the centre.
  // The pixel checked is at that centre, the last place where fill could remain.
  style.outlineWidth = 30.0f;
  painter_.FillShape(Affine2D::Identity(), {50, 50, 40, 40}, style);
  EXPECT_EQ(renderer_.PixelAt(70, 70), (std::array<std::uint8_t, 4>{255, 0, 0, 255}));
}

TEST_F(PainterTest, AlphaFadesEveryColour) {
  ShapeStyle style = Style(ShapeKind::Rectangle);
  style.outlineWidth = 5.0f;
  style.outline = Color::White();
  painter_.FillShape(Affine2D::Identity(), {10, 10, 100, 100}, style, 0.5f);
  // The first pixel lies in the fill and the second in the outline, which runs from x 10 to 15.
  // Half-faded white on black gives 128 in both; an outline painted over an equally faded fill
  // would reach about 191.
  EXPECT_NEAR(renderer_.PixelAt(60, 60)[0], 128, 1);
  EXPECT_NEAR(renderer_.PixelAt(12, 60)[0], 128, 1);
}

TEST_F(PainterTest, AdditiveShapesAddUp) {
  ShapeStyle glow = Style(ShapeKind::Circle);
  glow.fill = {0.25f, 0.25f, 0.25f, 1.0f};
  glow.blend = BlendMode::Additive;
  for (int i = 0; i < 3; ++i) painter_.FillShape(Affine2D::Identity(), {50, 50, 100, 100}, glow);
  // Each layer adds 0.25 · 255, about 64. Three stay below 255, so clamping cannot hide a wrong
  // sum, and the tolerance covers rounding in each layer.
  EXPECT_NEAR(renderer_.PixelAt(100, 100)[0], 3 * 64, 2);
}

// [SECTION] Pictures and lines

TEST_F(PainterTest, TexturePartShowsTopOfThePartAtTheTopOfTheRectangle) {
  // Rows top to bottom: red, green, blue, white.
  const TextureId texture =
      renderer_.CreateTexture(PixelImage{1, 4, {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255}});
  // The middle two texels (green above blue), each onto 10 rows from y 20.5 to 40.5,
  // tinted with no red; the texel centres fall on the centres of rows 35 and 25.
  painter_.DrawTexture(Affine2D::Translate({20, 20.5f}), {0, 0, 10, 20}, texture, {0, 0.25f, 1, 0.5f},
                       {0.0f, 1, 1, 1});
  // Picture rows run downwards but screen rows upwards, so green, the upper texel of the part,
  // must appear on the higher row.
  const auto green = renderer_.PixelAt(25, 35);
  const auto blue = renderer_.PixelAt(25, 25);
  EXPECT_LE(green[2], 2);
  EXPECT_GE(green[1], 253);
  EXPECT_LE(blue[1], 2);
  EXPECT_GE(blue[2], 253);
  // The edges at 20.5 and 40.5 cut through rows 20 and 40, so these checks look at the next rows
  // out, 19 and 41.
  EXPECT_EQ(renderer_.PixelAt(25, 41)[1], 0) << "nothing above the rectangle";
  EXPECT_EQ(renderer_.PixelAt(25, 19)[2], 0) << "nothing below the rectangle";
}

TEST_F(PainterTest, LinesHaveTheirWidthInScreenPixels) {
  struct Case {
    const char* name;
    Affine2D toScreen;
    Vector2 from;
    Vector2 to;
    float widthPx;
    float expectedArea;
  };
  // The expected area is the length on screen times the width. The slanted line is 80 by 60, so
  // 100 long; the scaled one is 40 · 3 = 120 long and keeps its width of 2, where a scaled width
  // would give 720.
  const Case cases[] = {
      {"level", Affine2D::Identity(), {20, 50}, {120, 50}, 4.0f, 400.0f},
      {"slanted", Affine2D::Identity(), {20, 20}, {100, 80}, 3.0f, 300.0f},
      {"scaled map, width unscaled", Affine2D::Scale({3, 3}), {10, 10}, {50, 10}, 2.0f, 240.0f},
      {"hairline gives up opacity", Affine2D::Identity(), {20, 50}, {120, 50}, 0.5f, 50.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    renderer_.BeginFrame(Color::Black());
    painter_.DrawLine(c.toScreen, c.from, c.to, c.widthPx, Color::White());
    EXPECT_NEAR(CoveredArea(renderer_), c.expectedArea, c.expectedArea * 0.03f);
  }
  renderer_.BeginFrame(Color::Black());
  painter_.DrawLine(Affine2D::Identity(), {20, 50}, {120, 50}, 4.0f, Color::White());
  // The width is split evenly about the line: 4 pixels around y 50 cover rows 48 to 51 and leave
  // row 52 black.
  EXPECT_EQ(renderer_.PixelAt(70, 48)[0], 255);
  EXPECT_EQ(renderer_.PixelAt(70, 51)[0], 255);
  EXPECT_EQ(renderer_.PixelAt(70, 52)[0], 0);
}

// [SECTION] Triangulation

float TriangleArea(Vector2 a, Vector2 b, Vector2 c) {
  // Half the cross product of two sides, without its sign. Triangles wound either way count as
  // positive, so in the sums below a flipped or overlapping one adds area and cannot cancel
  // another.
  return std::fabs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) * 0.5f;
}

TEST(TessellationTest, EarClippingCoversASimplePolygonExactlyOnce) {
  struct Case {
    const char* name;
    std::vector<Vector2> polygon;
    float area;
  };
  const Case cases[] = {
      {"square", {{0, 0}, {2, 0}, {2, 2}, {0, 2}}, 4.0f},
      {"clockwise square", {{0, 0}, {0, 2}, {2, 2}, {2, 0}}, 4.0f},
      {"arrow", {{0, 0}, {4, 2}, {0, 4}, {1, 2}}, 6.0f},
      {"letter U", {{0, 0}, {3, 0}, {3, 3}, {2, 3}, {2, 1}, {1, 1}, {1, 3}, {0, 3}}, 7.0f},
      {"straight run along an edge", {{0, 0}, {1, 0}, {2, 0}, {2, 2}, {0, 2}}, 4.0f},
  };
  ShapeTessellator tessellator;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::uint32_t> indices;
    // The base of 10 acts as if ten vertices were already in the buffer: indices for this polygon
    // must start there, not at 0.
    EXPECT_TRUE(tessellator.Triangulate(c.polygon, 10, indices));
    // An assertion, because the loop reads indices in threes and would run past the end on a
    // partial triangle.
    ASSERT_EQ(indices.size() % 3, 0u);
    float sum = 0.0f;
    for (std::size_t i = 0; i < indices.size(); i += 3) {
      // The subtraction is unsigned, so an index below 10 wraps to a huge value and fails the same
      // check as one that is too large.
      for (int k = 0; k < 3; ++k) ASSERT_LT(indices[i + k] - 10, c.polygon.size());
      sum += TriangleArea(c.polygon[indices[i] - 10], c.polygon[indices[i + 1] - 10], c.polygon[indices[i + 2] - 10]);
    }
    EXPECT_NEAR(sum, c.area, 1e-4f) << "triangles overlap or leave a hole";
  }
}

// The triangles of a shape cover it once, out to its soft rim: where they fold over each
// other translucent paint shows the fold as a darker seam. Pills meet themselves at their
// middle, where a rounding error once turned the miters and folded the fill across the
// whole pill; the scales and offsets vary that rounding.
TEST(TessellationTest, ShapesAreCoveredOnceWithoutFolds) {
  struct Case {
    const char* name;
    ShapeKind kind;
    Rect rect;
    float cornerRadius;
    float outlineWidth;
  };
  const Case cases[] = {
      {"wide pill", ShapeKind::RoundedRectangle, {-320, -55, 640, 110}, 55, 0},
      {"pill with a radius past half its height", ShapeKind::RoundedRectangle, {0, 0, 270, 80}, 60, 0},
      {"tall pill", ShapeKind::RoundedRectangle, {-20, -150, 40, 300}, 20, 0},
      {"outlined pill", ShapeKind::RoundedRectangle, {-160, -50, 320, 100}, 50, 3},
      {"rounded rectangle", ShapeKind::RoundedRectangle, {0, 0, 300, 120}, 30, 0},
      {"circle", ShapeKind::Circle, {-62, -62, 124, 124}, 0, 0},
  };
  ShapeTessellator tessellator;
  std::vector<Vertex> vertices;
  std::vector<std::uint32_t> indices;
  for (const Case& c : cases) {
    ShapeStyle style = Style(c.kind);
    style.cornerRadius = c.cornerRadius;
    style.outlineWidth = c.outlineWidth;
    // Fill and rim, or fill, inner edge, outline and rim: the last ring is the outer edge.
    const std::size_t rings = c.outlineWidth > 0.0f ? 4 : 2;
    for (const float scale : {0.5f, 0.625f, 0.7f, 1.0f, 1.5f, 2.1333f, 3.0f}) {
      for (const float offset : {0.0f, 10.3f, 233.7f}) {
        // AppendShape adds to these buffers, and the ring arithmetic below holds only when they
        // contain a single shape.
        vertices.clear();
        indices.clear();
        Affine2D toScreen = Affine2D::Identity();
        toScreen.a = toScreen.d = scale;
        toScreen.tx = 360.0f + offset;
        toScreen.ty = 130.0f + offset * 0.7f;
        tessellator.AppendShape(toScreen, c.rect, style, 1.0f, vertices, indices);
        // The rings have equally many points and are stored one after another, so the vertex count
        // must divide evenly before n can serve as the length of a ring.
        ASSERT_EQ(vertices.size() % rings, 0u) << c.name;
        const std::size_t n = vertices.size() / rings;
        double outline = 0.0;
        // Shoelace sum over the last n vertices. With j trailing i and starting at the last point,
        // the edge that closes the ring is included.
        for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
          const Vector2 a = vertices[vertices.size() - n + j].positionPx, b = vertices[vertices.size() - n + i].positionPx;
          outline += static_cast<double>(a.x) * b.y - static_cast<double>(b.x) * a.y;
        }
        double covered = 0.0;
        for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
          covered += TriangleArea(vertices[indices[i]].positionPx, vertices[indices[i + 1]].positionPx,
                                  vertices[indices[i + 2]].positionPx);
        }
        // The sign of the sum depends only on the direction the ring runs in, which does not
        // matter here.
        const double area = std::fabs(outline) * 0.5;
        // The relative part allows for float rounding on large shapes: the wide pill at scale 3
        // covers about 610,000 square pixels, so it may be off by about 6.6. On small shapes the
        // fixed half pixel decides.
        EXPECT_NEAR(covered, area, 0.5 + area * 1e-5)
            << c.name << " at scale " << scale << " offset " << offset << ": triangles overlap";
      }
    }
  }
}

TEST(TessellationTest, PolygonsThatAreNotSimpleStillGiveValidTriangles) {
  ShapeTessellator tessellator;
  std::vector<std::uint32_t> indices;
  // The two diagonals cross at (1, 1). Four points still have to give two triangles, hence six
  // indices; the return value is left open for such input.
  const std::vector<Vector2> bowTie = {{0, 0}, {2, 2}, {2, 0}, {0, 2}};
  tessellator.Triangulate(bowTie, 0, indices);
  EXPECT_EQ(indices.size(), 6u);
  for (const std::uint32_t i : indices) EXPECT_LT(i, bowTie.size());
  // Needed so that the last check shows the failed call added nothing, and does not see the bow
  // tie's indices.
  indices.clear();
  EXPECT_FALSE(tessellator.Triangulate(std::vector<Vector2>{{0, 0}, {1, 1}}, 0, indices));
  EXPECT_TRUE(indices.empty());
}

TEST(TessellationTest, CircleSegmentsFollowTheRadiusOnScreen) {
  int previous = 0;
  // The radii must stay in ascending order, since each count is compared with the one before. The
  // first and last test the limits of 8 and 128.
  for (float radiusPx : {0.0f, 2.0f, 10.0f, 40.0f, 150.0f, 600.0f, 1e9f}) {
    const int n = ShapeTessellator::CircleSegments(radiusPx);
    EXPECT_EQ(n % 4, 0) << radiusPx;
    EXPECT_GE(n, 8) << radiusPx;
    EXPECT_LE(n, 128) << radiusPx;
    EXPECT_GE(n, previous) << radiusPx;
    // Within the limits, each chord strays at most a quarter pixel from the curve.
    if (n > 8 && n < 128) {
      // This is the gap between the middle of a chord and its arc, r · (1 − cos(π / n)). For
      // radius 10, 12 segments would stray by 0.34, so the next multiple of four, 16, is needed at
      // 0.19.
      EXPECT_LE(radiusPx * (1 - std::cos(kPi / static_cast<float>(n))), 0.25f) << radiusPx;
    }
    previous = n;
  }
  // A constant count of 8 would pass every check in the loop, so this one demands that the count
  // really grows.
  EXPECT_GT(ShapeTessellator::CircleSegments(150.0f), ShapeTessellator::CircleSegments(10.0f));
}

}  // namespace
}  // namespace deepdrill::platform
