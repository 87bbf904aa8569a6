/*
 * Draws frames into an SDL renderer, turning coordinates that count up from the picture's bottom
 * left into SDL's, which count down from the top. The picture is the viewport when one is set and
 * the whole output otherwise; WidthPx and HeightPx follow it, so the flips in drawing and clipping
 * stay relative to it. BeginFrame restores the viewport and drops the clip, SetClip and
 * DrawTriangles then work on the picture, and EndFrame presents it. Textures sit in a map by id,
 * which DrawTriangles searches on each textured call.
 */
#include "platform/SdlRenderer.h"

#include <SDL.h>

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <string>

#include "platform/Log.h"

namespace deepdrill::platform {
namespace {

// Clamps first, then adds 0.5 so the cast rounds to nearest: 0.5 becomes 127.5 + 0.5 = 128, and 1
// becomes 255.5, cut to 255. NaN fails the first comparison and gives 0.
Uint8 ToByte(float value) {
  const float v = value > 0.0f ? (value < 1.0f ? value : 1.0f) : 0.0f;
  return static_cast<Uint8>(v * 255.0f + 0.5f);
}

SDL_BlendMode ToSdl(BlendMode mode) {
  return mode == BlendMode::Additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
}

}  // namespace

SdlRenderer::SdlRenderer(SDL_Renderer* native) : native_(native) { assert(native_ != nullptr); }

SdlRenderer::~SdlRenderer() {
  for (const auto& [id, texture] : textures_) SDL_DestroyTexture(texture);
}

void SdlRenderer::OutputSize(int& width, int& height) const {
  // A failed query ends as 1 by 1, so callers never get a zero or negative size.
  if (SDL_GetRendererOutputSize(native_, &width, &height) != 0) width = height = 0;
  width = std::max(width, 1);
  height = std::max(height, 1);
}

int SdlRenderer::WidthPx() const {
  if (viewport_) return viewport_->width;
  int width = 0, height = 0;
  OutputSize(width, height);
  return width;
}

int SdlRenderer::HeightPx() const {
  if (viewport_) return viewport_->height;
  int width = 0, height = 0;
  OutputSize(width, height);
  return height;
}

void SdlRenderer::SetViewport(std::optional<PixelRect> viewport) {
  // A viewport without area counts as none, which keeps WidthPx and HeightPx above zero.
  viewport_ = viewport && viewport->width > 0 && viewport->height > 0 ? viewport : std::nullopt;
  clippedAway_ = false;
  SDL_RenderSetClipRect(native_, nullptr);
  if (!viewport_) {
    SDL_RenderSetViewport(native_, nullptr);
    return;
  }
  int width = 0, height = 0;
  OutputSize(width, height);
  // SDL counts rows from the top of the output.
  const SDL_Rect rect{viewport_->x, height - (viewport_->y + viewport_->height), viewport_->width, viewport_->height};
  // The flip needs the output's height, not the picture's: in an output 900 high, a viewport at y
  // 100 and 600 high starts at row 900 - 700 = 200.
  SDL_RenderSetViewport(native_, &rect);
}

void SdlRenderer::BeginFrame(Color clear) {
  // The bars: SDL clears the whole output whatever the viewport.
  SDL_RenderSetClipRect(native_, nullptr);
  SDL_SetRenderDrawColor(native_, 0, 0, 0, 255);
  SDL_RenderClear(native_);
  // Applied again each frame because the flipped row depends on the output height, which a resize
  // changes. It also lifts the last frame's clip, which would otherwise cut the fill below.
  SetViewport(viewport_);
  // Without blending, the fill replaces the black outright, even when clear is partly transparent.
  SDL_SetRenderDrawBlendMode(native_, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(native_, ToByte(clear.r), ToByte(clear.g), ToByte(clear.b), ToByte(clear.a));
  // SDL places drawing relative to the viewport, so the picture starts at 0, 0 wherever it lies in
  // the output.
  const SDL_Rect picture{0, 0, WidthPx(), HeightPx()};
  SDL_RenderFillRect(native_, &picture);
}

void SdlRenderer::DrawTriangles(std::span<const Vertex> vertices, std::span<const std::uint32_t> indices,
                                TextureId texture, BlendMode mode) {
  if (clippedAway_ || vertices.empty()) return;
  SDL_Texture* sdlTexture = nullptr;
  // Id 0 means untextured; ids from CreateTexture start at 1, so the two cannot be confused.
  if (texture != 0) {
    const auto it = textures_.find(texture);
    if (it == textures_.end()) return;
    sdlTexture = it->second;
  }
  const float height = static_cast<float>(HeightPx());
  // Both buffers are members so that their capacity carries over from one draw to the next.
  vertices_.clear();
  for (const Vertex& v : vertices) {
    vertices_.push_back({{v.positionPx.x, height - v.positionPx.y},
                         {ToByte(v.color.r), ToByte(v.color.g), ToByte(v.color.b), ToByte(v.color.a)},
                         {v.uv.x, v.uv.y}});
  }
  indices_.clear();
  // One or two indices left over at the end are ignored: 7 indices make two triangles.
  for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
    const std::uint32_t a = indices[i], b = indices[i + 1], c = indices[i + 2];
    // Checked while still unsigned, before the cast to int, so SDL never gets an index beyond the
    // vertices.
    if (a >= vertices.size() || b >= vertices.size() || c >= vertices.size()) {
      assert(false && "triangle index out of range");
      continue;
    }
    indices_.insert(indices_.end(), {static_cast<int>(a), static_cast<int>(b), static_cast<int>(c)});
  }
  if (indices_.empty()) return;
  // Untextured geometry blends by the renderer's draw mode, textured by the texture's.
  if (sdlTexture != nullptr) {
    SDL_SetTextureBlendMode(sdlTexture, ToSdl(mode));
  } else {
    SDL_SetRenderDrawBlendMode(native_, ToSdl(mode));
  }
  SDL_RenderGeometry(native_, sdlTexture, vertices_.data(), static_cast<int>(vertices_.size()), indices_.data(),
                     static_cast<int>(indices_.size()));
}

void SdlRenderer::SetClip(std::optional<PixelRect> clip) {
  clippedAway_ = false;
  if (!clip) {
    SDL_RenderSetClipRect(native_, nullptr);
    return;
  }
  if (clip->width <= 0 || clip->height <= 0) {
    // SDL reads an empty clip as none; nothing may show instead.
    clippedAway_ = true;
    return;
  }
  // Cut to the picture here rather than trusting each SDL back end to cut a scissor to
  // the viewport; wide integers, so a rectangle far off the picture cannot overflow.
  const std::int64_t width = WidthPx(), height = HeightPx();
  // Each edge is clamped by itself: x -20 with width 50 on a picture 400 wide gives left 0 and
  // right 30. Clamping x alone and keeping the width would show 20 columns too many.
  const std::int64_t left = std::clamp<std::int64_t>(clip->x, 0, width);
  const std::int64_t right = std::clamp<std::int64_t>(static_cast<std::int64_t>(clip->x) + clip->width, 0, width);
  const std::int64_t bottom = std::clamp<std::int64_t>(clip->y, 0, height);
  const std::int64_t top = std::clamp<std::int64_t>(static_cast<std::int64_t>(clip->y) + clip->height, 0, height);
  if (left >= right || bottom >= top) {
    clippedAway_ = true;
    return;
  }
  // SDL counts rows from the top of the picture.
  const SDL_Rect rect{static_cast<int>(left), static_cast<int>(height - top), static_cast<int>(right - left),
                      static_cast<int>(top - bottom)};
  // In a picture 600 high, bottom 100 and top 250 become row 600 - 250 = 350 with height 150.
  SDL_RenderSetClipRect(native_, &rect);
}

void SdlRenderer::EndFrame() { SDL_RenderPresent(native_); }

TextureId SdlRenderer::CreateTexture(const PixelImage& image) {
  // The product is taken in size_t so that large sizes do not overflow int. A buffer longer than
  // needed is accepted and its tail ignored.
  if (image.width <= 0 || image.height <= 0 ||
      image.rgba.size() < static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 4) {
    return 0;
  }
  SDL_Texture* texture =
      SDL_CreateTexture(native_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, image.width, image.height);
  // Creation and upload share one failure path, so a texture that was made but not filled has to
  // be destroyed there.
  if (texture == nullptr || SDL_UpdateTexture(texture, nullptr, image.rgba.data(), image.width * 4) != 0) {
    Log::Warning(std::string("Cannot make a texture: ") + SDL_GetError());
    if (texture != nullptr) SDL_DestroyTexture(texture);
    return 0;
  }
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
  // An id is not handed back when its texture is destroyed, so a stale id finds nothing rather
  // than a newer texture.
  const TextureId id = nextTexture_++;
  textures_.emplace(id, texture);
  return id;
}

void SdlRenderer::DestroyTexture(TextureId texture) {
  const auto it = textures_.find(texture);
  if (it == textures_.end()) return;
  SDL_DestroyTexture(it->second);
  textures_.erase(it);
}

// Call it before EndFrame: SDL leaves the back buffer's content undefined once it has been
// presented.
PixelImage SdlRenderer::ReadPixels() {
  PixelImage image;
  image.width = WidthPx();
  image.height = HeightPx();
  image.rgba.resize(static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 4);
  // SDL 2 reads a rectangle of the whole output (cut to the viewport), so a letterboxed
  // window names its viewport to read the picture alone.
  SDL_Rect picture{0, 0, image.width, image.height};
  if (viewport_) {
    int width = 0, height = 0;
    OutputSize(width, height);
    picture = {viewport_->x, height - (viewport_->y + viewport_->height), viewport_->width, viewport_->height};
  }
  if (SDL_RenderReadPixels(native_, &picture, SDL_PIXELFORMAT_RGBA32, image.rgba.data(), image.width * 4) != 0) {
    Log::Warning(std::string("Cannot read the picture back: ") + SDL_GetError());
    return {};
  }
  return image;
}

}  // namespace deepdrill::platform
