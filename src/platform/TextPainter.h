#pragma once
// TextPainter: lays out and draws a block of text in an object's local units, rasterised
// at the size the block has on screen, for UI labels and world text alike.

#include <span>
#include <string_view>
#include <vector>

#include "platform/Affine2D.h"
#include "platform/Math.h"
#include "platform/TextLayout.h"

namespace deepdrill::platform {

struct DrawContext;

/// How a block of text looks; lengths in the local units of the object drawing it.
struct TextStyle {
  /// Height of the em.
  float fontSize = 1.0f;
  bool bold = false;
  TextAnchor alignment = TextAnchor::MiddleCenter;
  /// Distance between lines as a multiple of the font's line height.
  float lineSpacing = 1.0f;
  /// Outline around the glyphs (0: none), drawn under the fill in outlineColor.
  float outlineWidth = 0.0f;
  Color color = Color::White();
  Color outlineColor = Color::Black();
};

/// Text measuring and drawing in local units; stateless apart from the shared caches.
class TextPainter {
 public:
  /// Em size every measure is taken at, then scaled, so sizes do not depend on the screen.
  static constexpr int kReferenceSizePx = 100;

  /// The lines of text at an em of fontSize local units, widths in local units; with wrap
  /// broken to fit maxWidth (see TextLayout::Break). No lines without a loaded font or a
  /// positive size.
  static std::vector<TextLine> Layout(std::string_view text, float fontSize, bool bold, bool wrap, float maxWidth);
  /// Height of one line box in local units.
  static float LineHeight(float fontSize, bool bold, float lineSpacing);
  /// Draws lines aligned in box (local units), mapped to screen pixels by toScreen, with
  /// the colours' alpha times the context's. Glyphs are rasterised at the block's pixel
  /// size on screen and, when not turned, placed on whole pixels.
  static void Draw(DrawContext& context, const Affine2D& toScreen, std::span<const TextLine> lines, const Rect& box,
                   const TextStyle& style);
};

}  // namespace deepdrill::platform
