#pragma once
// TextMesh: text in the world (block numbers, floating heal numbers, the HP label), sized
// in world units and rasterised at the size it has on screen.

#include <string>
#include <vector>

#include "platform/Drawable.h"
#include "platform/Math.h"
#include "platform/TextLayout.h"

namespace deepdrill::platform {

/// World text placed at its object: alignment says which point of the text block sits at
/// the object's origin (the centre by default). Text is UTF-8; "\n" breaks lines.
class TextMesh : public Drawable {
 public:
  std::string text;
  /// Height of a line's em in the object's local units (world units at scale 1).
  float fontSize = 1.0f;
  Color color = Color::White();
  TextAnchor alignment = TextAnchor::MiddleCenter;
  bool bold = false;
  /// Line height as a multiple of the font's.
  float lineSpacing = 1.0f;
  /// An outline of outlineWidth local units around the glyphs (0: none).
  float outlineWidth = 0.0f;
  Color outlineColor = Color::Black();
  /// Widest a line may be with its outline, local units (0: no limit). Wider text is drawn
  /// at the smaller font size (and outline) that fits, for a number that grows on a board
  /// of fixed size.
  float maxWidth = 0.0f;

  void SetText(std::string value) { text = std::move(value); }
  const std::string& GetText() const { return text; }
  void SetColor(Color c) { color = c; }
  Color GetColor() const { return color; }
  /// Width of the widest line as drawn (within maxWidth), local units.
  float PreferredWidth() const;
  /// Height of all lines as drawn, local units.
  float PreferredHeight() const;
  /// The font size the text is drawn at: fontSize, or less where maxWidth holds it in.
  float DrawnFontSize() const;

  /// Draws the text through the context's map, tinted by colour times the context's alpha,
  /// over its outline when outlineWidth > 0.
  void Draw(DrawContext& context) override;

 private:
  // The lines of the last text and size drawn or measured: block numbers change rarely and
  // draw every frame.
  const std::vector<TextLine>& Lines() const;

  mutable bool linesValid_ = false;
  mutable std::string linesText_;
  mutable float linesFontSize_ = 0.0f;
  mutable float linesMaxWidth_ = 0.0f;
  mutable bool linesBold_ = false;
  mutable float drawnFontSize_ = 0.0f;
  mutable std::vector<TextLine> lines_;
};

}  // namespace deepdrill::platform
