#pragma once
// GlyphAtlas: the glyphs of one face at one size and outline, packed into one texture, so
// every number and short changing text of that size draws from the same picture instead
// of a texture of its own.

#include <cstdint>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/Font.h"
#include "platform/Renderer.h"

namespace deepdrill::platform {

/// Glyph pictures (Font::RasterizeGlyph) of one face, em size and outline, packed on one
/// page in rows, a blank texel around each so filtering never reads a neighbour. Glyphs
/// are added as lines need them and keep their place; the page grows (never beyond
/// kMaxSidePx a side) and its texture is made anew on the next Texture after an addition.
/// Main thread only.
class GlyphAtlas {
 public:
  /// Where one glyph lies on the page, its blank border included.
  struct Slot {
    /// Page texels; 0 × 0 for a glyph without ink.
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    /// Top left of the slot from the glyph's pen point, pixels (y down).
    int offsetXPx = 0;
    int offsetYPx = 0;
  };

  /// Longest page side.
  static constexpr int kMaxSidePx = 2048;

  GlyphAtlas(bool bold, int sizePx, int outlinePx);
  GlyphAtlas(const GlyphAtlas&) = delete;
  GlyphAtlas& operator=(const GlyphAtlas&) = delete;

  /// Adds every glyph of line not yet on the page; false when one cannot be drawn glyph
  /// by glyph or the page would pass kMaxSidePx (what was added stays, and such a glyph is
  /// not tried again).
  bool Add(const GlyphLine& line);
  /// The slot of a glyph added before, or nullptr.
  const Slot* Find(char32_t codePoint) const;

  /// The page's texture on renderer, made when missing or older than the last addition
  /// (the older one freed first); 0 when the renderer refuses (tried again next time),
  /// when the page is empty, or once retired.
  TextureId Texture(Renderer& renderer);
  /// Frees the texture through freeThrough (nullptr: the renderer has gone, nothing to
  /// call) and makes no other: a retired atlas draws nothing.
  void Retire(Renderer* freeThrough);

  int PageWidthPx() const { return pageWidth_; }
  int PageHeightPx() const { return pageHeight_; }
  /// Texels of the page, which is what its texture holds.
  std::int64_t Texels() const { return static_cast<std::int64_t>(pageWidth_) * pageHeight_; }
  /// Glyphs on the page, inkless ones included.
  std::size_t GlyphCount() const { return slots_.size(); }

 private:
  struct Shelf {
    int y;
    int height;
    int usedWidth;
  };
  // A place for a width × height box, the page grown as needed; false past kMaxSidePx.
  bool Place(int width, int height, int& x, int& y);
  void Resize(int width, int height);

  bool bold_;
  int sizePx_;
  int outlinePx_;
  int pageWidth_ = 0;
  int pageHeight_ = 0;
  std::vector<std::uint8_t> coverage_;  // pageWidth_ × pageHeight_, rows top to bottom
  std::vector<Shelf> shelves_;
  std::unordered_map<char32_t, Slot> slots_;
  std::unordered_set<char32_t> refused_;
  TextureId texture_ = 0;
  bool stale_ = true;
  bool retired_ = false;
};

}  // namespace deepdrill::platform
