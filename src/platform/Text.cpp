/*
 * Measures and draws a label from one source of laid-out lines. The preferred sizes and Draw all
 * ask Lines, which goes back to TextPainter only when the text, font size, boldness or width
 * differs from the remembered layout.
 */
#include "platform/Text.h"

#include <algorithm>

#include "platform/Drawable.h"
#include "platform/RectTransform.h"
#include "platform/TextPainter.h"

namespace deepdrill::platform {

const std::vector<TextLine>& Text::Lines(bool wrapped, float width) const {
  // Separate memos let PreferredWidth run between wrapped draws without throwing the wrapped
  // layout away.
  LayoutMemo& memo = wrapped ? wrapped_ : unwrapped_;
  // Draw passes the box width even with wrap off; zeroing it keeps a resize from missing the memo.
  if (!wrapped) width = 0.0f;
  if (memo.valid && memo.text == text && memo.fontSize == fontSize && memo.bold == bold && memo.width == width) {
    return memo.lines;
  }
  memo.lines = TextPainter::Layout(text, fontSize, bold, wrapped, width);
  memo.text = text;
  memo.fontSize = fontSize;
  memo.bold = bold;
  memo.width = width;
  memo.valid = true;
  return memo.lines;
}

float Text::PreferredWidth() const {
  float widest = 0.0f;
  for (const TextLine& line : Lines(false, 0.0f)) widest = std::max(widest, line.width);
  return widest;
}

float Text::PreferredHeight() const {
  const std::vector<TextLine>& lines = Lines(wrap, wrap ? Rect().Size().x : 0.0f);
  return static_cast<float>(lines.size()) * TextPainter::LineHeight(fontSize, bold, lineSpacing);
}

void Text::Draw(DrawContext& context) {
  if (text.empty()) return;
  const platform::Rect box = Rect().LocalRect();
  const std::vector<TextLine>& lines = Lines(wrap, box.width);
  const TextStyle style{fontSize, bold, alignment, lineSpacing, outlineWidth, color, outlineColor};
  TextPainter::Draw(context, context.ToScreen(GetTransform()), lines, box, style);
}

}  // namespace deepdrill::platform
