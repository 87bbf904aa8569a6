#include "platform/Renderer.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Affine2D.h"
#include "platform/Log.h"
#include "platform/Shape.h"
#include "platform/TextCache.h"
#include "platform/ShapeTessellator.h"

namespace deepdrill::platform {
namespace {
Renderer* current = nullptr;
}  // namespace

// The shared text cache keys its textures by renderer; a renderer that goes takes its
// entries with it, so one made later at the same address never sees them.
Renderer::~Renderer() { TextCache::Shared().ForgetRenderer(this); }

Renderer* Renderer::Current() { return current; }

void Renderer::SetCurrent(Renderer* renderer) { current = renderer; }

void Renderer::FillShape(const Affine2D& toScreen, const Rect& localRect, const ShapeStyle& style, float alpha) {
  // Drawing happens on the main thread only, so one set of buffers serves every shape of
  // every renderer, and a steady frame does not allocate.
  static ShapeTessellator tessellator;
  static std::vector<Vertex> vertices;
  static std::vector<std::uint32_t> indices;
  vertices.clear();
  indices.clear();
  tessellator.AppendShape(toScreen, localRect, style, alpha, vertices, indices);
  if (!indices.empty()) DrawTriangles(vertices, indices, 0, style.blend);
}

bool Renderer::SavePng(const std::filesystem::path& file) { return SavePng(ReadPixels(), file); }

bool Renderer::SavePng(const PixelImage& image, const std::filesystem::path& file) {
  const std::string name = file.string();
  const std::size_t needed = static_cast<std::size_t>(image.width > 0 ? image.width : 0) *
                             static_cast<std::size_t>(image.height > 0 ? image.height : 0) * 4;
  if (image.width <= 0 || image.height <= 0 || image.rgba.size() < needed) {
    Log::Error("Cannot save " + name + ": the picture is empty or incomplete");
    return false;
  }
  // The surface borrows the pixels (SDL only reads them to encode).
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(image.rgba.data()), image.width,
                                                            image.height, 32, image.width * 4, SDL_PIXELFORMAT_RGBA32);
  if (surface == nullptr) {
    Log::Error("Cannot save " + name + ": " + SDL_GetError());
    return false;
  }
  const bool saved = IMG_SavePNG(surface, name.c_str()) == 0;
  SDL_FreeSurface(surface);
  if (!saved) Log::Error("Cannot save " + name + ": " + IMG_GetError());
  return saved;
}

}  // namespace deepdrill::platform
