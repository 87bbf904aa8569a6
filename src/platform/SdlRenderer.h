#pragma once
// SdlRenderer: the window back end, drawing through an SDL_Renderer (the GPU when there is
// one). The picture may sit letterboxed inside a larger window, with black bars around it.

#include <cstdint>
#include <optional>
#include <span>
#include <unordered_map>
#include <vector>

#include "platform/Renderer.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Vertex;

namespace deepdrill::platform {

/// A Renderer over an SDL_Renderer it does not own; the SDL_Renderer must outlive it.
/// Textures it made are freed with it. Main thread only.
class SdlRenderer final : public Renderer {
 public:
  /// Draws on native over its whole output until SetViewport says otherwise.
  explicit SdlRenderer(SDL_Renderer* native);
  /// Frees every texture it made; the SDL_Renderer stays.
  ~SdlRenderer() override;
  SdlRenderer(const SdlRenderer&) = delete;
  SdlRenderer& operator=(const SdlRenderer&) = delete;

  /// Size of the picture: the viewport's, or the whole output's without one.
  int WidthPx() const override;
  int HeightPx() const override;

  /// Clears the whole output to black, then the picture to clear.
  void BeginFrame(Color clear) override;
  /// Draws through SDL_RenderGeometry; an unknown or freed texture draws nothing, a
  /// triangle with an index out of range asserts in debug builds and is skipped.
  void DrawTriangles(std::span<const Vertex> vertices, std::span<const std::uint32_t> indices, TextureId texture,
                     BlendMode mode) override;
  /// Clips to the rectangle cut to the picture; an empty cut draws nothing until the next clip.
  void SetClip(std::optional<PixelRect> clip) override;
  /// Shows the frame (SDL_RenderPresent).
  void EndFrame() override;

  /// An SDL texture filtered linearly; 0 (and one log line) when SDL cannot make it.
  TextureId CreateTexture(const PixelImage& image) override;
  /// Frees a texture; 0 or an unknown id: nothing.
  void DestroyTexture(TextureId texture) override;

  /// The picture (the viewport), rows top to bottom; empty when SDL cannot read it back.
  PixelImage ReadPixels() override;

  /// Places the picture inside the output, in output pixels from the bottom left (the
  /// rest stays black); nullopt: the whole output. Drops the clip.
  void SetViewport(std::optional<PixelRect> viewport);

 private:
  // Output size in pixels, read from SDL each time (the window may have been resized).
  void OutputSize(int& width, int& height) const;

  SDL_Renderer* native_;
  std::optional<PixelRect> viewport_;
  bool clippedAway_ = false;  // an empty clip: draw nothing until the next clip or frame
  std::unordered_map<TextureId, SDL_Texture*> textures_;
  TextureId nextTexture_ = 1;
  std::vector<SDL_Vertex> vertices_;
  std::vector<int> indices_;
};

}  // namespace deepdrill::platform
