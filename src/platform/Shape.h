#pragma once
// Shape: how a procedural sprite looks. The game has no bitmap art; every block, pickup,
// panel and button is one of these shapes, filled, shaded and outlined.

#include <vector>

#include "platform/Math.h"
#include "platform/Renderer.h"

namespace deepdrill::platform {

/// The outline a shape fills.
enum class ShapeKind {
  Rectangle,
  RoundedRectangle,  ///< corners of cornerRadius
  Circle,            ///< the ellipse inscribed in the rectangle
  Polygon,           ///< points, in the rectangle's 0..1 space (x right, y up)
};

/// The look of a procedural sprite inside a local rectangle.
struct ShapeStyle {
  ShapeKind kind = ShapeKind::Rectangle;
  /// Fill colour (the bottom colour when gradient is on).
  Color fill = Color::White();
  /// Vertical gradient from fill at the bottom to gradientTop at the top.
  bool gradient = false;
  Color gradientTop = Color::White();
  /// Corner radius in the shape's local units (RoundedRectangle).
  float cornerRadius = 0.0f;
  /// Outline drawn inside the edge; width in local units, 0 for none.
  float outlineWidth = 0.0f;
  Color outline = Color::Black();
  /// Points of a Polygon in 0..1 of the rectangle, counter-clockwise, simple.
  std::vector<Vector2> points{};
  BlendMode blend = BlendMode::Alpha;
};

}  // namespace deepdrill::platform
