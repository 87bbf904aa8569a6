#pragma once
// SoftwareRenderer: the headless back end. It draws into a picture in memory with a span
// rasteriser, so a run without a window, a screenshot and a test all see real pixels.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/Renderer.h"

namespace deepdrill::platform {

/// A Renderer whose picture lives in memory. Blending follows the window back end: alpha
/// blending is colour·a + destination·(1 − a) with destination alpha a + dstA·(1 − a);
/// additive adds colour·a and keeps the destination alpha. A pixel belongs to a triangle
/// when its centre lies inside, or on a left or top edge (as the picture is read, rows
/// top to bottom), so triangles sharing an edge never blend a pixel twice.
class SoftwareRenderer final : public Renderer {
 public:
  /// A picture of widthPx × heightPx (each at least 1), cleared to opaque black.
  explicit SoftwareRenderer(int widthPx = 720, int heightPx = 1280);

  /// Gives the picture a new size (each at least 1), cleared to opaque black; textures stay.
  void Resize(int widthPx, int heightPx);
  /// The picture's size, as made or last resized.
  int WidthPx() const override { return width_; }
  int HeightPx() const override { return height_; }

  /// Fills the whole picture with clear (its alpha kept) and drops the clip.
  void BeginFrame(Color clear) override;
  /// Rasterises the triangles (either winding); an unknown or freed texture draws nothing,
  /// and a triangle with an index out of range asserts in debug builds and is skipped.
  /// Textures are sampled bilinearly, clamped at their border.
  void DrawTriangles(std::span<const Vertex> vertices, std::span<const std::uint32_t> indices, TextureId texture,
                     BlendMode mode) override;
  /// Fills rectangles, rounded rectangles and circles directly: pixels along the edge are
  /// covered by their centre's distance from it (a one-pixel ramp centred on the edge),
  /// the pixels between are solid runs, and an outline and the fill meet along the same
  /// ramp. Polygons, sheared shapes and unevenly stretched rounded rectangles go through
  /// triangles (Renderer::FillShape).
  void FillShape(const Affine2D& toScreen, const Rect& localRect, const ShapeStyle& style, float alpha) override;
  /// Limits drawing to the rectangle cut to the picture; an empty one draws nothing.
  void SetClip(std::optional<PixelRect> clip) override;
  /// Nothing to show: the picture stays readable until the next BeginFrame.
  void EndFrame() override {}

  /// Keeps a copy of the picture; 0 for an empty or inconsistent picture (rgba shorter
  /// than width × height × 4) or one over 16384 pixels on a side.
  TextureId CreateTexture(const PixelImage& image) override;
  /// Frees a texture; its id is never handed out again.
  void DestroyTexture(TextureId texture) override;
  /// Number of live textures.
  std::size_t TextureCount() const { return textures_.size(); }

  /// A copy of the picture, rows top to bottom.
  PixelImage ReadPixels() override;
  using Renderer::SavePng;
  /// Writes the picture as a PNG file straight from memory, without a copy of it.
  bool SavePng(const std::filesystem::path& file) override;
  /// One pixel as R, G, B, A, counted from the bottom left like screen points; out of
  /// the picture: all zero.
  std::array<std::uint8_t, 4> PixelAt(int xPx, int yPx) const;

 private:
  // Texels premultiplied by their alpha, so bilinear filtering does not darken edges.
  struct Texture {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> texels;
    // Per texel row, the columns [first, second) outside which every texel is empty.
    std::vector<std::pair<int, int>> rowInk;
    // Every texel white at some alpha (rasterised text).
    bool whiteInk = false;
  };
  // Clip in picture rows (top to bottom): [x0, x1) × [y0, y1).
  struct ClipBox {
    int x0 = 0;
    int y0 = 0;
    int x1 = 0;
    int y1 = 0;
  };

  // A vertex as the rasteriser reads it: picture pixels with y down, then r, g, b, a in
  // 0..255 and u, v in texels; not valid when a coordinate is not a finite number.
  struct Corner {
    float x;
    float y;
    float attr[6];
    bool valid;
  };

  // Draws the quad of six indices (a b c, a c d) when it is an upright rectangle of texels
  // one to one on pixels; false (nothing drawn) when it is not.
  bool BlitQuad(std::span<const std::uint32_t> six, const Texture& texture, BlendMode mode);
  // False when the shape needs triangles.
  bool FillShapeByCoverage(const Affine2D& toScreen, const Rect& localRect, const ShapeStyle& style, float alpha);
  void DrawTriangle(const Corner& c0, const Corner& c1, const Corner& c2, const Texture* texture, BlendMode mode);
  // DrawTriangle's phases: the plan (false: nothing of the triangle to draw), the rows it
  // walks, and one fill for each kind of triangle.
  struct TrianglePlan;
  bool PlanTriangle(const Corner& c0, const Corner& c1, const Corner& c2, bool textured, TrianglePlan& plan) const;
  template <class Span>
  void ForEachSpan(const TrianglePlan& plan, Span&& span);
  void FillTextured(const TrianglePlan& plan, const Texture& texture, BlendMode mode);
  void FillFlat(const TrianglePlan& plan, BlendMode mode);
  void FillFading(const TrianglePlan& plan, BlendMode mode);
  void FillShaded(const TrianglePlan& plan, BlendMode mode);

  int width_;
  int height_;
  std::vector<std::uint32_t> pixels_;  // R in the low byte; rows top to bottom
  ClipBox clip_;
  std::unordered_map<TextureId, Texture> textures_;
  TextureId nextTexture_ = 1;
  std::vector<Corner> corners_;  // the current call's vertices, each converted once
  // Scratch of FillShape: the edge pixels repeated down a shape's straight rows.
  struct StraightEdge {
    int column;
    std::uint32_t cover;
    std::uint32_t inner;
  };
  std::vector<StraightEdge> straightEdges_;
};

}  // namespace deepdrill::platform
