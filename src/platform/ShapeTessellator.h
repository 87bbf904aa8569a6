#pragma once
// ShapeTessellator: cuts procedural shapes into triangles in screen pixels, for back ends
// that draw shapes as triangles (Renderer::FillShape).
// Every edge gets a soft rim one pixel wide, centred on the edge, whose alpha falls to 0
// outwards, so shapes look smooth without multisampling and cover about their true area.

#include <cstdint>
#include <span>
#include <vector>

#include "platform/Affine2D.h"
#include "platform/Math.h"
#include "platform/Renderer.h"
#include "platform/Shape.h"

namespace deepdrill::platform {

/// Appends triangles to caller-owned buffers; keeps its own scratch buffers between calls
/// so a steady frame does not allocate. Main thread only.
class ShapeTessellator {
 public:
  /// Appends style's shape laid in localRect (local units, negative sizes mirrored),
  /// mapped to screen pixels by toScreen, every colour's alpha times alpha. Appended
  /// indices count from the start of vertices. Empty or fully transparent shapes add nothing.
  void AppendShape(const Affine2D& toScreen, const Rect& localRect, const ShapeStyle& style, float alpha,
                   std::vector<Vertex>& vertices, std::vector<std::uint32_t>& indices);

  /// Appends the triangles of a simple polygon (either winding) by ear clipping, as
  /// indices into polygon plus firstIndex. False for fewer than 3 points, or when no ear
  /// is left to cut (a polygon crossing itself), the rest then being covered by a fan.
  bool Triangulate(std::span<const Vector2> polygon, std::uint32_t firstIndex, std::vector<std::uint32_t>& indices);

  /// Straight segments for a whole turn of a circle of radiusPx on screen, so that each
  /// chord stays within a quarter pixel of the curve: a multiple of 4 within [8, 128].
  static int CircleSegments(float radiusPx);

 private:
  // Builds outer_ (and inner_ when the style has an outline that leaves a hole) in local
  // units, point for point; false when the outline covers the whole shape.
  bool BuildContours(const Rect& rect, const ShapeStyle& style, float radiusScalePx);
  // Fills topology_ with triangles over n points of the outer contour's shape.
  void BuildTopology(const ShapeStyle& style, std::size_t n);
  void AppendSoftFill(std::span<const Vector2> contourPx, std::span<const Color> colors, float areaSign,
                      std::vector<Vertex>& vertices, std::vector<std::uint32_t>& indices);

  std::vector<Vector2> outer_;
  std::vector<Vector2> inner_;
  std::vector<Vector2> outerPx_;
  std::vector<Vector2> innerPx_;
  std::vector<Vector2> outerMiter_;
  std::vector<Vector2> innerMiter_;
  std::vector<Color> outerColors_;
  std::vector<Color> innerColors_;
  std::vector<std::uint32_t> topology_;
  std::vector<std::uint32_t> remaining_;
};

}  // namespace deepdrill::platform
