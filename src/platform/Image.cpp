#include "platform/Image.h"

#include "platform/Painter.h"
#include "platform/RectTransform.h"
#include "platform/Transform.h"

namespace deepdrill::platform {
namespace {

Color Tinted(Color c, Color tint) { return {c.r * tint.r, c.g * tint.g, c.b * tint.b, c.a * tint.a}; }

}  // namespace

void Image::Draw(DrawContext& context) {
  const float alpha = color.a * context.alpha;
  if (!(alpha > 0.0f)) return;
  platform::Rect rect = Rect().LocalRect();
  platform::Rect part = uv;
  if (fillMethod != FillMethod::None) {
    // NaN reads as empty rather than whole.
    if (!(fillAmount > 0.0f)) return;
    const float amount = Mathf::Clamp01(fillAmount);
    const float cut = 1.0f - amount;
    const bool fromFarSide = fillOrigin == 1;
    if (fillMethod == FillMethod::Horizontal) {
      if (fromFarSide) {
        rect.x += rect.width * cut;
        part.x += part.width * cut;
      }
      rect.width *= amount;
      part.width *= amount;
    } else {
      // Texture rows run top to bottom, so the bottom of the rectangle is the end of the uv.
      if (fromFarSide) {
        rect.y += rect.height * cut;
      } else {
        part.y += part.height * cut;
      }
      rect.height *= amount;
      part.height *= amount;
    }
  }
  const Affine2D toScreen = context.ToScreen(GetTransform());
  if (texture != 0) {
    context.painter.DrawTexture(toScreen, rect, texture, part, {color.r, color.g, color.b, alpha}, shape.blend);
    return;
  }
  // One scratch style for every image: drawing runs on the main thread only, and copying
  // into it keeps the buffers of polygon points between frames.
  static ShapeStyle tinted;
  tinted = shape;
  tinted.fill = Tinted(shape.fill, color);
  tinted.gradientTop = Tinted(shape.gradientTop, color);
  tinted.outline = Tinted(shape.outline, color);
  context.painter.FillShape(toScreen, rect, tinted, context.alpha);
}

}  // namespace deepdrill::platform
