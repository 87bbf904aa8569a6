#include "platform/Painter.h"

#include <cmath>

namespace deepdrill::platform {

Painter::Painter(Renderer& renderer) : renderer_(renderer) {}

void Painter::FillShape(const Affine2D& toScreen, const Rect& localRect, const ShapeStyle& style, float alpha) {
  renderer_.FillShape(toScreen, localRect, style, alpha);
}

void Painter::DrawTexture(const Affine2D& toScreen, const Rect& localRect, TextureId texture, const Rect& uv,
                          Color tint, BlendMode mode) {
  if (!(tint.a > 0.0f)) return;
  // uv.x, uv.y is the part's top left corner in texture space (v runs down), so the
  // local rectangle's top edge shows v = uv.y and its bottom edge v = uv.y + uv.height.
  const float u0 = uv.x, u1 = uv.x + uv.width;
  const float vTop = uv.y, vBottom = uv.y + uv.height;
  vertices_.assign({
      {toScreen.Apply({localRect.x, localRect.y}), tint, {u0, vBottom}},
      {toScreen.Apply({localRect.XMax(), localRect.y}), tint, {u1, vBottom}},
      {toScreen.Apply({localRect.XMax(), localRect.YMax()}), tint, {u1, vTop}},
      {toScreen.Apply({localRect.x, localRect.YMax()}), tint, {u0, vTop}},
  });
  indices_.assign({0, 1, 2, 0, 2, 3});
  renderer_.DrawTriangles(vertices_, indices_, texture, mode);
}

void Painter::DrawLine(const Affine2D& toScreen, Vector2 from, Vector2 to, float widthPx, Color color) {
  if (!(widthPx > 0.0f)) return;
  const Vector2 a = toScreen.Apply(from);
  const Vector2 b = toScreen.Apply(to);
  const Vector2 along = b - a;
  const float length = along.Magnitude();
  if (!(length > 1e-6f)) return;
  // A hairline keeps one pixel of width and gives up opacity instead, so it stays even.
  if (widthPx < 1.0f) {
    color.a *= widthPx;
    widthPx = 1.0f;
  }
  // A rectangle from a to b in a frame of screen pixels turned along the line.
  const Vector2 direction = along / length;
  const Affine2D alongLine{direction.x, direction.y, -direction.y, direction.x, a.x, a.y};
  lineStyle_.fill = color;
  renderer_.FillShape(alongLine, {0.0f, -0.5f * widthPx, length, widthPx}, lineStyle_, 1.0f);
}

}  // namespace deepdrill::platform
