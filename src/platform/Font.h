#pragma once
// Font: the typeface text is drawn in (one regular and one bold face, whose files the
// program names), opened at pixel sizes on demand, measured and rasterised into white
// coverage pictures that drawing tints.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/Renderer.h"

namespace deepdrill::platform {

/// One glyph of a line as Font::Rasterize places it.
struct PlacedGlyph {
  char32_t codePoint = 0;
  /// The glyph's pen point in the line's picture (pixels from its top left); the glyph's
  /// own picture (Font::RasterizeGlyph) goes at the pen point plus that picture's offset.
  int penXPx = 0;
  int penYPx = 0;
};

/// A line as glyphs: the size of the picture Font::Rasterize makes of it and where each
/// glyph lies in that picture, so glyph pictures drawn there make the same line.
struct GlyphLine {
  int widthPx = 0;
  int heightPx = 0;
  std::vector<PlacedGlyph> glyphs;
};

/// One glyph's coverage, cut to its ink: white where drawn, alpha the coverage.
struct GlyphPicture {
  /// 0 × 0 for a glyph without ink (a space).
  int width = 0;
  int height = 0;
  /// Top left of the picture from the glyph's pen point, pixels (y down).
  int offsetXPx = 0;
  int offsetYPx = 0;
  /// width × height coverage values, rows from top to bottom.
  std::vector<std::uint8_t> coverage;
};

/// One face of a font file. Main thread only. A face whose file cannot be opened stays
/// unloaded: it has no glyphs, measures 0 and rasterises nothing, so the game runs on.
class Font {
 public:
  /// Largest em size a face is opened at; drawing larger stretches the picture.
  static constexpr int kMaxSizePx = 512;

  /// Names the files the regular and the bold face open from. A face already open from
  /// another file is closed, so call it before any text is drawn; the same files again
  /// change nothing.
  static void SetFaceFiles(const std::filesystem::path& regular, const std::filesystem::path& bold);
  /// The regular (false) or bold (true) face, opened on first use from the file named by
  /// SetFaceFiles; with none named or one that cannot be opened, one error line and an
  /// unloaded face.
  static Font& Get(bool bold);

  /// Opens the face in file; when it cannot, one error line and an unloaded face.
  explicit Font(const std::filesystem::path& file);
  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  /// True when the file was opened.
  bool IsLoaded() const;
  /// The file the face was opened from (or was looked for).
  const std::filesystem::path& File() const;

  /// True when the face draws codePoint with a glyph of its own.
  bool HasGlyph(char32_t codePoint) const;
  /// Height of one line (ascent plus descent) at an em of sizePx pixels; 0 when unloaded.
  int LineHeightPx(int sizePx) const;
  /// Width in pixels of a UTF-8 run on one line at an em of sizePx pixels, kerning on.
  int MeasureWidthPx(std::string_view utf8, int sizePx) const;
  /// One line drawn at an em of sizePx: white pixels whose alpha is the glyph coverage,
  /// LineHeightPx(sizePx) tall. With outlinePx > 0 the glyphs are grown by outlinePx on
  /// every side (the picture is 2 × outlinePx wider and taller), the shape drawn under the
  /// fill to outline it. An empty picture for an empty run or an unloaded face.
  PixelImage Rasterize(std::string_view utf8, int sizePx, int outlinePx = 0) const;

  /// The line Rasterize(utf8, sizePx, outlinePx) would draw, glyph by glyph: each code
  /// point one glyph of its own, where that picture places it. nullopt when the line
  /// cannot be drawn that way: an unloaded face, an empty line, a size above kMaxSizePx or
  /// an outline above kMaxOutlinePx, a code point the face lacks, or characters the face
  /// joins or swaps in context (ligatures).
  std::optional<GlyphLine> LayoutGlyphs(std::string_view utf8, int sizePx, int outlinePx = 0) const;
  /// One code point's glyph as LayoutGlyphs places it, at an em of sizePx grown by
  /// outlinePx; nullopt under the same conditions as LayoutGlyphs.
  std::optional<GlyphPicture> RasterizeGlyph(char32_t codePoint, int sizePx, int outlinePx = 0) const;

  /// Widest outline a face draws, pixels.
  static constexpr int kMaxOutlinePx = 64;

 private:
  struct Faces;
  std::filesystem::path file_;
  std::unique_ptr<Faces> faces_;
};

}  // namespace deepdrill::platform
