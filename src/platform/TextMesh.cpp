/*
 * Draws world text and reports its size from one kept set of lines. Width, height and drawing all
 * go through Lines(), which lays the text out again only when text, size or boldness has changed.
 */
#include "platform/TextMesh.h"

#include <algorithm>

#include "platform/TextPainter.h"

namespace deepdrill::platform {

const std::vector<TextLine>& TextMesh::Lines() const {
  // The inputs are public fields, so a change shows only by comparing them with the copies from
  // the last layout.
  if (!linesValid_ || linesText_ != text || linesFontSize_ != fontSize || linesBold_ != bold) {
    lines_ = TextPainter::Layout(text, fontSize, bold, false, 0.0f);
    linesText_ = text;
    linesFontSize_ = fontSize;
    linesBold_ = bold;
    linesValid_ = true;
  }
  return lines_;
}

float TextMesh::PreferredWidth() const {
  float widest = 0.0f;
  for (const TextLine& line : Lines()) widest = std::max(widest, line.width);
  return widest;
}

float TextMesh::PreferredHeight() const {
  return static_cast<float>(Lines().size()) * TextPainter::LineHeight(fontSize, bold, lineSpacing);
}

void TextMesh::Draw(DrawContext& context) {
  if (text.empty()) return;
  const TextStyle style{fontSize, bold, alignment, lineSpacing, outlineWidth, color, outlineColor};
  // An empty box at the origin: the anchor picks the point of the block that sits there.
  TextPainter::Draw(context, context.ToScreen(GetTransform()), Lines(), platform::Rect{}, style);
}

}  // namespace deepdrill::platform
