/*
 * Stands in for a real renderer without rasterising: CreateTexture stores a copy of each picture
 * under a new id, and DrawTriangles appends a copy of its geometry to a list. Tests draw through
 * it, then read the public lists and counters directly or through the helpers. Bounds measures the
 * quad, while CoverageBounds joins a recorded draw with its stored picture to find where the
 * visible texels land. BeginFrame clears the draws but keeps textures and counters, so texture
 * reuse can be followed over many frames.
 */
#pragma once
// Test helper: a renderer that keeps every texture's picture and records every draw, so a
// test can see which texels of which picture landed where on screen.

#include <algorithm>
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
  // An empty picture gets id 0 and isn't counted. Ids start at 1 and are never reused within one
  // probe, but every probe starts again at 1, so equal ids from two probes mean different
  // pictures.
  platform::TextureId CreateTexture(const platform::PixelImage& image) override {
    if (image.width <= 0 || image.height <= 0) return 0;
    ++created;
    textures[nextId_] = image;
    return nextId_++;
  }
  // Only an id that is still held counts, so destroying it twice or passing 0 changes nothing.
  void DestroyTexture(platform::TextureId texture) override {
    if (textures.erase(texture) > 0) ++destroyed;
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

  /// Screen bounds of the texels of a draw's picture with coverage (alpha above half),
  /// mapped from texture to screen by the draw's first triangle; nullopt when the picture
  /// is unknown or blank.
  std::optional<platform::Rect> CoverageBounds(const Draw& draw) const {
    const auto found = textures.find(draw.texture);
    if (found == textures.end() || draw.indices.size() < 3) return std::nullopt;
    const platform::PixelImage& image = found->second;
    // Starts inside out, so the first covered texel sets all four limits and a maxX still at -1
    // means there was none.
    int minX = image.width, maxX = -1, minY = image.height, maxY = -1;
    for (int y = 0; y < image.height; ++y) {
      for (int x = 0; x < image.width; ++x) {
        if (image.rgba[(static_cast<std::size_t>(y) * image.width + x) * 4 + 3] < 128) continue;
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
        minY = std::min(minY, y);
        maxY = std::max(maxY, y);
      }
    }
    if (maxX < 0) return std::nullopt;
    // position = p0 + (uv - uv0) * [eu ev], solved from the triangle's three corners.
    const platform::Vertex& v0 = draw.vertices[draw.indices[0]];
    const platform::Vertex& v1 = draw.vertices[draw.indices[1]];
    const platform::Vertex& v2 = draw.vertices[draw.indices[2]];
    const platform::Vector2 du1 = v1.uv - v0.uv, du2 = v2.uv - v0.uv;
    const platform::Vector2 dp1 = v1.positionPx - v0.positionPx, dp2 = v2.positionPx - v0.positionPx;
    // Zero when the three texture corners lie on one line, which leaves no mapping to solve. For
    // uv (0,0), (1,0), (1,1) at (10,20), (50,20), (50,40) it is 1, giving eu = (40,0) and ev =
    // (0,20): the screen distance covered by the whole picture along u and v.
    const float det = du1.x * du2.y - du2.x * du1.y;
    if (det == 0.0f) return std::nullopt;
    const platform::Vector2 eu = (dp1 * du2.y - dp2 * du1.y) / det;
    const platform::Vector2 ev = (dp2 * du1.x - dp1 * du2.x) / det;
    const auto toScreen = [&](float u, float v) { return v0.positionPx + eu * (u - v0.uv.x) + ev * (v - v0.uv.y); };
    // The + 1 reaches the far edge of the last texel: columns 2 to 5 of a picture 10 wide span u
    // 0.2 to 0.6.
    const float u0 = static_cast<float>(minX) / image.width, u1 = static_cast<float>(maxX + 1) / image.width;
    const float t0 = static_cast<float>(minY) / image.height, t1 = static_cast<float>(maxY + 1) / image.height;
    // All four corners are mapped, so the bounds also hold when the draw flips or turns the
    // picture.
    const platform::Vector2 corners[] = {toScreen(u0, t0), toScreen(u1, t0), toScreen(u0, t1), toScreen(u1, t1)};
    float left = corners[0].x, right = left, bottom = corners[0].y, top = bottom;
    for (const platform::Vector2& c : corners) {
      left = std::min(left, c.x);
      right = std::max(right, c.x);
      bottom = std::min(bottom, c.y);
      top = std::max(top, c.y);
    }
    return platform::Rect{left, bottom, right - left, top - bottom};
  }

  std::vector<Draw> draws;
  std::map<platform::TextureId, platform::PixelImage> textures;
  int created = 0;
  int destroyed = 0;

 private:
  int widthPx_;
  int heightPx_;
  platform::TextureId nextId_ = 1;
};

}  // namespace deepdrill::test
