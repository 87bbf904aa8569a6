#pragma once
// Test helper: a renderer that keeps every texture's picture and records every draw, so a
// test can see which texels of which picture landed where on screen.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <vector>

#include "platform/Math.h"
#include "platform/Renderer.h"

namespace deepdrill::test {

class TextProbeRenderer final : public platform::Renderer {
 public:
  // The vertices and indices are copied, because the spans passed to DrawTriangles are only views
  // of the caller's memory.
  struct Draw {
    std::vector<platform::Vertex> vertices;
    std::vector<std::uint32_t> indices;
    platform::TextureId texture;
    platform::BlendMode mode;
  };

  TextProbeRenderer(int widthPx = 720, int heightPx = 1280) : widthPx_(widthPx), heightPx_(heightPx) {}

  int WidthPx() const override { return widthPx_; }
  int HeightPx() const override { return heightPx_; }
  void BeginFrame(platform::Color) override { draws.clear(); }
  void DrawTriangles(std::span<const platform::Vertex> vertices, std::span<const std::uint32_t> indices,
                     platform::TextureId texture, platform::BlendMode mode) override {
    draws.push_back({{vertices.begin(), vertices.end()}, {indices.begin(), indices.end()}, texture, mode});
  }
  void SetClip(std::optional<platform::PixelRect>) override {}
  void EndFrame() override {}
  platform::TextureId CreateTexture(const platform::PixelImage& image) override {
    if (image.width <= 0 || image.height <= 0) return 0;
    ++created;
    textures[nextId_] = image;
    return nextId_++;
  }
  void DestroyTexture(platform::TextureId texture) override {
    const auto found = textures.find(texture);
    if (found == textures.end()) return;
    // Draws recorded before are still read: a picture made anew later in a frame (an
    // atlas given more glyphs) does not change what was drawn with the older one.
    freed[texture] = std::move(found->second);
    textures.erase(found);
    ++destroyed;
  }
  platform::PixelImage ReadPixels() override { return {}; }

  /// Draws that used a texture, in order.
  std::vector<const Draw*> TexturedDraws() const {
    // The pointers lead into the draws list and hold only until the next draw or BeginFrame.
    std::vector<const Draw*> found;
    for (const Draw& draw : draws) {
      if (draw.texture != 0) found.push_back(&draw);
    }
    return found;
  }

  /// Screen bounds of a draw's vertices.
  static platform::Rect Bounds(const Draw& draw) {
    // Starts from the first vertex, so the draw must have at least one.
    float minX = draw.vertices.front().positionPx.x, maxX = minX;
    float minY = draw.vertices.front().positionPx.y, maxY = minY;
    for (const platform::Vertex& v : draw.vertices) {
      minX = std::min(minX, v.positionPx.x);
      maxX = std::max(maxX, v.positionPx.x);
      minY = std::min(minY, v.positionPx.y);
      maxY = std::max(maxY, v.positionPx.y);
    }
    return {minX, minY, maxX - minX, maxY - minY};
  }

  /// Screen bounds of the texels of a draw's picture with coverage (alpha above half):
  /// for each triangle, the inked texels within its part of the picture (a whole line, or
  /// one glyph of an atlas), mapped to screen by that triangle; nullopt when the picture
  /// is unknown or nothing drawn is inked.
  std::optional<platform::Rect> CoverageBounds(const Draw& draw) const {
    const platform::PixelImage* picture = Picture(draw.texture);
    if (picture == nullptr) return std::nullopt;
    const platform::PixelImage& image = *picture;
    std::optional<platform::Rect> all;
    for (std::size_t t = 0; t + 2 < draw.indices.size(); t += 3) {
      const platform::Vertex& v0 = draw.vertices[draw.indices[t]];
      const platform::Vertex& v1 = draw.vertices[draw.indices[t + 1]];
      const platform::Vertex& v2 = draw.vertices[draw.indices[t + 2]];
      // The part of the picture the triangle shows: its texture coordinates' bounds.
      const float uMin = std::min({v0.uv.x, v1.uv.x, v2.uv.x}), uMax = std::max({v0.uv.x, v1.uv.x, v2.uv.x});
      const float vMin = std::min({v0.uv.y, v1.uv.y, v2.uv.y}), vMax = std::max({v0.uv.y, v1.uv.y, v2.uv.y});
      const int x0 = std::max(0, static_cast<int>(std::floor(uMin * image.width + 0.01f)));
      const int x1 = std::min(image.width, static_cast<int>(std::ceil(uMax * image.width - 0.01f)));
      const int y0 = std::max(0, static_cast<int>(std::floor(vMin * image.height + 0.01f)));
      const int y1 = std::min(image.height, static_cast<int>(std::ceil(vMax * image.height - 0.01f)));
      int minX = image.width, maxX = -1, minY = image.height, maxY = -1;
      for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
          if (image.rgba[(static_cast<std::size_t>(y) * image.width + x) * 4 + 3] < 128) continue;
          minX = std::min(minX, x);
          maxX = std::max(maxX, x);
          minY = std::min(minY, y);
          maxY = std::max(maxY, y);
        }
      }
      if (maxX < 0) continue;
      // position = p0 + (uv - uv0) * [eu ev], solved from the triangle's three corners.
      const platform::Vector2 du1 = v1.uv - v0.uv, du2 = v2.uv - v0.uv;
      const platform::Vector2 dp1 = v1.positionPx - v0.positionPx, dp2 = v2.positionPx - v0.positionPx;
      const float det = du1.x * du2.y - du2.x * du1.y;
      if (det == 0.0f) continue;
      const platform::Vector2 eu = (dp1 * du2.y - dp2 * du1.y) / det;
      const platform::Vector2 ev = (dp2 * du1.x - dp1 * du2.x) / det;
      const auto toScreen = [&](float u, float v) { return v0.positionPx + eu * (u - v0.uv.x) + ev * (v - v0.uv.y); };
      const float u0 = static_cast<float>(minX) / image.width, u1 = static_cast<float>(maxX + 1) / image.width;
      const float t0 = static_cast<float>(minY) / image.height, t1 = static_cast<float>(maxY + 1) / image.height;
      const platform::Vector2 corners[] = {toScreen(u0, t0), toScreen(u1, t0), toScreen(u0, t1), toScreen(u1, t1)};
      float left = corners[0].x, right = left, bottom = corners[0].y, top = bottom;
      for (const platform::Vector2& c : corners) {
        left = std::min(left, c.x);
        right = std::max(right, c.x);
        bottom = std::min(bottom, c.y);
        top = std::max(top, c.y);
      }
      if (!all) {
        all = platform::Rect{left, bottom, right - left, top - bottom};
      } else {
        const float l = std::min(all->x, left), b = std::min(all->y, bottom);
        all = platform::Rect{l, b, std::max(all->XMax(), right) - l, std::max(all->YMax(), top) - b};
      }
    }
    return all;
  }

  /// The picture of a texture, live or freed since; nullptr for an unknown id.
  const platform::PixelImage* Picture(platform::TextureId texture) const {
    if (const auto live = textures.find(texture); live != textures.end()) return &live->second;
    if (const auto gone = freed.find(texture); gone != freed.end()) return &gone->second;
    return nullptr;
  }

  std::vector<Draw> draws;
  /// Live textures.
  std::map<platform::TextureId, platform::PixelImage> textures;
  /// Textures freed, kept for reading the draws made with them.
  std::map<platform::TextureId, platform::PixelImage> freed;
  int created = 0;
  int destroyed = 0;

 private:
  int widthPx_;
  int heightPx_;
  platform::TextureId nextId_ = 1;
};

}  // namespace deepdrill::test
