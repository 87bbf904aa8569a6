#pragma once
// Text: a UI label drawn with the game's font, rasterised at the output scale.

#include <string>

#include "platform/Graphic.h"

namespace deepdrill::platform {

/// Where lines sit in the label's rectangle.
enum class TextAnchor {
  UpperLeft, UpperCenter, UpperRight,
  MiddleLeft, MiddleCenter, MiddleRight,
  LowerLeft, LowerCenter, LowerRight,
};

/// A label in its RectTransform. Text is UTF-8; "\n" breaks lines.
class Text : public Graphic {
 public:
  std::string text;
  /// Height of a line's em in canvas units.
  float fontSize = 36.0f;
  bool bold = false;
  TextAnchor alignment = TextAnchor::MiddleCenter;
  /// Breaks lines at spaces (and between CJK characters) to fit the rectangle's width.
  bool wrap = false;
  /// Line height as a multiple of the font's.
  float lineSpacing = 1.0f;
  /// An outline of outlineWidth canvas units around the glyphs (0: none).
  float outlineWidth = 0.0f;
  Color outlineColor = Color::Black();

  void SetText(std::string value) { text = std::move(value); }
  const std::string& GetText() const { return text; }
  /// Width of the widest line without wrapping, canvas units.
  float PreferredWidth() const;
  /// Height of all lines at the rectangle's width (wrapped when wrap is on), canvas units.
  float PreferredHeight() const;

  void Draw(DrawContext& context) override;
};

}  // namespace deepdrill::platform
