#pragma once
// Renderer: the one drawing interface. Everything the game shows reaches a back end as
// alpha-blended triangles in screen pixels, so the window and the headless surface draw
// the same picture from the same calls.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <vector>

#include "platform/Math.h"

namespace deepdrill::platform {

struct Affine2D;
struct ShapeStyle;

/// How a triangle's colour meets what is already drawn.
enum class BlendMode {
  Alpha,     ///< source over destination by the source alpha
  Additive,  ///< source colour times alpha added to destination (glows, sparks)
};

/// One corner of a triangle: screen pixels (origin bottom left, y up), a straight-alpha
/// colour that tints the texture (or is the colour when there is none), and texture
/// coordinates (0..1, v down from the top row of the texture).
struct Vertex {
  Vector2 positionPx;
  Color color;
  Vector2 uv;
};

/// A texture made by a renderer; 0 means none (flat colour).
using TextureId = std::uint32_t;

/// An RGBA8 picture, straight alpha, rows from top to bottom, 4 bytes a pixel (R first).
struct PixelImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;
};

/// A rectangle of whole pixels, origin bottom left (like Rect), used to clip drawing.
struct PixelRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  constexpr bool operator==(const PixelRect&) const = default;
};

/// The drawing interface both back ends implement. Main thread only.
class Renderer {
 public:
  /// Forgets every cached text texture made on this renderer.
  virtual ~Renderer();

  /// Size of the picture in pixels.
  virtual int WidthPx() const = 0;
  virtual int HeightPx() const = 0;

  /// Starts a frame: clears the whole picture to clear, drops the clip.
  virtual void BeginFrame(Color clear) = 0;
  /// Draws indexed triangles (three indices a triangle) blended by mode; texture 0 draws
  /// the vertex colours alone. Indices out of range are a programming error.
  virtual void DrawTriangles(std::span<const Vertex> vertices, std::span<const std::uint32_t> indices,
                             TextureId texture, BlendMode mode) = 0;
  /// Fills a shape laid in localRect (local units), mapped to screen pixels by toScreen,
  /// with every colour's alpha multiplied by alpha and a soft edge one pixel wide. This
  /// default cuts the shape into triangles (ShapeTessellator) for DrawTriangles; a back end
  /// may fill it directly, as long as it looks the same.
  virtual void FillShape(const Affine2D& toScreen, const Rect& localRect, const ShapeStyle& style, float alpha);
  /// Limits later drawing to a rectangle (nullopt: the whole picture).
  virtual void SetClip(std::optional<PixelRect> clip) = 0;
  /// Ends the frame (a window shows it).
  virtual void EndFrame() = 0;

  /// Makes a texture from a picture; 0 when it cannot (empty picture, out of memory).
  virtual TextureId CreateTexture(const PixelImage& image) = 0;
  /// Frees a texture; 0 or an unknown id: nothing.
  virtual void DestroyTexture(TextureId texture) = 0;

  /// The picture as last drawn.
  virtual PixelImage ReadPixels() = 0;

  /// Writes the picture as last drawn (ReadPixels()) as a PNG file; false (and one log line)
  /// when it cannot. A back end that holds the picture in memory writes it without a copy.
  virtual bool SavePng(const std::filesystem::path& file);
  /// Writes any picture as a PNG file; false (and one log line) when it cannot.
  static bool SavePng(const PixelImage& image, const std::filesystem::path& file);

  /// The renderer the game draws with, or nullptr (a headless run that draws nothing yet).
  static Renderer* Current();
  /// Registers the renderer the game draws with; nullptr unregisters.
  static void SetCurrent(Renderer* renderer);

 protected:
  /// Writes width × height RGBA8 pixels, rows top to bottom (at least width × height × 4
  /// bytes), as a PNG file; false (and one log line) when it cannot.
  static bool SavePngPixels(int width, int height, std::span<const std::uint8_t> rgba,
                            const std::filesystem::path& file);
};

}  // namespace deepdrill::platform
