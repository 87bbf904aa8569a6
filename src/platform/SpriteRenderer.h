#pragma once
// SpriteRenderer: a procedural sprite in the world (a block, a pickup, a spark of scenery).

#include "platform/Drawable.h"
#include "platform/Math.h"
#include "platform/Shape.h"

namespace deepdrill::platform {

/// Draws `shape` in a rectangle of `size` world units whose `pivot` (0..1 of the size)
/// sits on the object's position, turned and scaled with the object. Every colour of the
/// shape is multiplied by `color`.
class SpriteRenderer : public Drawable {
 public:
  ShapeStyle shape;
  /// Width and height in the object's local units.
  Vector2 size{1.0f, 1.0f};
  /// Point of the rectangle on the object's position, 0..1 of the size.
  Vector2 pivot{0.5f, 0.5f};
  /// Tint of the whole shape; its alpha fades the sprite.
  Color color = Color::White();

  /// The rectangle in local units: (−pivot × size, size).
  Rect LocalRect() const { return {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y}; }

  /// Fills the shape in LocalRect() through context.ToScreen(transform), faded by context.alpha.
  void Draw(DrawContext& context) override;

 private:
  // The tinted copy of shape, kept so that drawing a polygon does not allocate each frame.
  ShapeStyle tinted_;
};

}  // namespace deepdrill::platform
