#include "platform/TextMesh.h"

#include <algorithm>

#include "platform/TextPainter.h"

namespace deepdrill::platform {

const std::vector<TextLine>& TextMesh::Lines() const {
  if (!linesValid_ || linesText_ != text || linesFontSize_ != fontSize || linesMaxWidth_ != maxWidth ||
      linesBold_ != bold) {
    drawnFontSize_ = fontSize;
    lines_ = TextPainter::Layout(text, fontSize, bold, false, 0.0f);
    // The outline, which shrinks with the text, reaches past the lines' ends on both sides.
    const auto inked = [this] {
      float widest = 0.0f;
      for (const TextLine& line : lines_) widest = std::max(widest, line.width);
      return widest + 2.0f * outlineWidth * (fontSize > 0.0f ? drawnFontSize_ / fontSize : 1.0f);
    };
    // Glyph widths do not scale exactly with the size (they are measured on whole pixels of
    // the font), so shrink until the lines fit rather than trust one ratio.
    for (int tries = 0; maxWidth > 0.0f && !lines_.empty() && inked() > maxWidth && tries < 4; ++tries) {
      drawnFontSize_ *= maxWidth / inked() * 0.995f;
      lines_ = TextPainter::Layout(text, drawnFontSize_, bold, false, 0.0f);
    }
    linesText_ = text;
    linesFontSize_ = fontSize;
    linesMaxWidth_ = maxWidth;
    linesBold_ = bold;
    linesValid_ = true;
  }
  return lines_;
}

float TextMesh::DrawnFontSize() const {
  Lines();
  return drawnFontSize_;
}

float TextMesh::PreferredWidth() const {
  float widest = 0.0f;
  for (const TextLine& line : Lines()) widest = std::max(widest, line.width);
  return widest;
}

float TextMesh::PreferredHeight() const {
  const std::vector<TextLine>& lines = Lines();
  return static_cast<float>(lines.size()) * TextPainter::LineHeight(drawnFontSize_, bold, lineSpacing);
}

void TextMesh::Draw(DrawContext& context) {
  if (text.empty()) return;
  const std::vector<TextLine>& lines = Lines();
  const float shrink = fontSize > 0.0f ? drawnFontSize_ / fontSize : 1.0f;
  const TextStyle style{drawnFontSize_, bold, alignment, lineSpacing, outlineWidth * shrink, color, outlineColor};
  // An empty box at the origin: the anchor picks the point of the block that sits there.
  TextPainter::Draw(context, context.ToScreen(GetTransform()), lines, platform::Rect{}, style);
}

}  // namespace deepdrill::platform
