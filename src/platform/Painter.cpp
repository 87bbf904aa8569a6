#include "platform/Painter.h"

#include <cmath>

namespace deepdrill::platform {

Painter::Painter(Renderer& renderer) : renderer_(renderer) {}

void Painter::FillShape(const Affine2D& toScreen, const Rect& localRect, const ShapeStyle& style, float alpha) {
  renderer_.FillShape(toScreen, localRect, style, alpha);
}

void Painter::DrawTexture(const Affine2D& toScreen, const Rect& localRect, TextureId texture, const Rect& uv,
                          Color tint, BlendMode mode) {
  const TexturePart part{localRect, uv};
  DrawTextureParts(toScreen, std::span(&part, 1), texture, tint, mode);
}

void Painter::DrawTextureParts(const Affine2D& toScreen, std::span<const TexturePart> parts, TextureId texture,
                               Color tint, BlendMode mode) {
  if (!(tint.a > 0.0f) || parts.empty()) return;
  vertices_.clear();
  indices_.clear();
  for (const TexturePart& part : parts) {
    // uv.x, uv.y is the part's top left corner in texture space (v runs down), so the
    // local rectangle's top edge shows v = uv.y and its bottom edge v = uv.y + uv.height.
    const Rect& local = part.localRect;
    const float u0 = part.uv.x, u1 = part.uv.x + part.uv.width;
    const float vTop = part.uv.y, vBottom = part.uv.y + part.uv.height;
    const auto first = static_cast<std::uint32_t>(vertices_.size());
    vertices_.push_back({toScreen.Apply({local.x, local.y}), tint, {u0, vBottom}});
    vertices_.push_back({toScreen.Apply({local.XMax(), local.y}), tint, {u1, vBottom}});
    vertices_.push_back({toScreen.Apply({local.XMax(), local.YMax()}), tint, {u1, vTop}});
    vertices_.push_back({toScreen.Apply({local.x, local.YMax()}), tint, {u0, vTop}});
    indices_.insert(indices_.end(), {first, first + 1, first + 2, first, first + 2, first + 3});
  }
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
