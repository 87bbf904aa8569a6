#pragma once
// Text: a UI label drawn with the game's font, rasterised at the output scale.

#include <string>
#include <vector>

#include "platform/Graphic.h"
#include "platform/TextLayout.h"

namespace deepdrill::platform {

/// A label in its RectTransform. Text is UTF-8; "\n" breaks lines.
class Text : public Graphic {
 public:
  std::string text;
  /// Height of a line's em in canvas units.
  float fontSize = 36.0f;
  bool bold = false;
  TextAnchor alignment = TextAnchor::MiddleCenter;
  /// Breaks lines at spaces (and between Han or kana characters) to fit the rectangle's width.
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

  /// Draws the lines aligned in the rectangle, tinted by colour times the context's alpha,
  /// over their outline when outlineWidth > 0.
  void Draw(DrawContext& context) override;

 private:
  // The last layout asked for, kept while text, size and width stay, so a label that does
  // not change is measured once rather than every frame.
  struct LayoutMemo {
    bool valid = false;
    std::string text;
    float fontSize = 0.0f;
    bool bold = false;
    float width = 0.0f;
    std::vector<TextLine> lines;
  };
  const std::vector<TextLine>& Lines(bool wrapped, float width) const;

  mutable LayoutMemo unwrapped_;
  mutable LayoutMemo wrapped_;
};

}  // namespace deepdrill::platform
