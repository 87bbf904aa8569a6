/*
 * Draws a sprite by handing its shape to the painter, unchanged when the tint is white and
 * otherwise as a copy with multiplied colours.
 */
#include "platform/SpriteRenderer.h"

#include "platform/Painter.h"

namespace deepdrill::platform {
namespace {

Color Tint(Color c, Color by) { return {c.r * by.r, c.g * by.g, c.b * by.b, c.a * by.a}; }

}  // namespace

void SpriteRenderer::Draw(DrawContext& context) {
  // Written as negated comparisons so that a NaN alpha is rejected too.
  if (!(color.a > 0.0f) || !(context.alpha > 0.0f)) return;
  const Affine2D toScreen = context.ToScreen(GetTransform());
  if (color == Color::White()) {
    context.painter.FillShape(toScreen, LocalRect(), shape, context.alpha);
    return;
  }
  // A ShapeStyle field not copied here would be ignored on tinted sprites yet work on white ones.
  tinted_.kind = shape.kind;
  tinted_.fill = Tint(shape.fill, color);
  tinted_.gradient = shape.gradient;
  tinted_.gradientTop = Tint(shape.gradientTop, color);
  tinted_.cornerRadius = shape.cornerRadius;
  tinted_.outlineWidth = shape.outlineWidth;
  tinted_.outline = Tint(shape.outline, color);
  tinted_.points = shape.points;
  tinted_.blend = shape.blend;
  context.painter.FillShape(toScreen, LocalRect(), tinted_, context.alpha);
}

}  // namespace deepdrill::platform
