#pragma once
// Painter: hands shapes, pictures and lines to the renderer, pictures as triangles, shapes
// and lines whole (Renderer::FillShape). Edges get a one-pixel soft rim so shapes look
// smooth on both back ends without multisampling.

#include <cstdint>
#include <span>
#include <vector>

#include "platform/Affine2D.h"
#include "platform/Math.h"
#include "platform/Renderer.h"
#include "platform/Shape.h"

namespace deepdrill::platform {

/// Draws through one renderer; keeps its scratch buffers between calls. Main thread only.
class Painter {
 public:
  /// Draws on renderer, which must outlive the painter.
  explicit Painter(Renderer& renderer);

  Renderer& Target() const { return renderer_; }

  /// Fills a shape laid in localRect (local units), mapped to screen pixels by toScreen,
  /// with every colour's alpha multiplied by alpha.
  void FillShape(const Affine2D& toScreen, const Rect& localRect, const ShapeStyle& style, float alpha = 1.0f);
  /// Draws part uv (0..1 of the texture, v down) of a texture into localRect, tinted.
  void DrawTexture(const Affine2D& toScreen, const Rect& localRect, TextureId texture, const Rect& uv, Color tint,
                   BlendMode mode = BlendMode::Alpha);
  /// One part of a texture drawn into a local rectangle.
  struct TexturePart {
    Rect localRect;
    Rect uv;
  };
  /// Draws several parts of one texture, all tinted alike, in one call to the renderer.
  void DrawTextureParts(const Affine2D& toScreen, std::span<const TexturePart> parts, TextureId texture, Color tint,
                        BlendMode mode = BlendMode::Alpha);
  /// A straight line of widthPx screen pixels between two local points.
  void DrawLine(const Affine2D& toScreen, Vector2 from, Vector2 to, float widthPx, Color color);

 private:
  Renderer& renderer_;
  std::vector<Vertex> vertices_;
  std::vector<std::uint32_t> indices_;
  ShapeStyle lineStyle_;  // a plain rectangle; only its colour changes from line to line
};

}  // namespace deepdrill::platform
