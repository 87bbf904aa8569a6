#include "platform/TextLayout.h"

#include <algorithm>

namespace deepdrill::platform {
namespace {

constexpr char32_t kReplacement = 0xFFFD;
// Widths come from rounded pixel measures scaled to other units; a line that fits exactly
// must not be pushed over by that rounding.
constexpr float kFitSlack = 1e-3f;

// A place a paragraph may break: the line ends at lineEnd, the next starts at nextStart
// (past the spaces a break swallows).
struct BreakPoint {
  std::size_t lineEnd;
  std::size_t nextStart;
};

std::vector<BreakPoint> BreakPoints(std::string_view paragraph) {
  std::vector<BreakPoint> points;
  std::size_t offset = 0;
  bool previousBreaksBetween = false;
  while (offset < paragraph.size()) {
    if (paragraph[offset] == ' ') {
      const std::size_t spaceStart = offset;
      while (offset < paragraph.size() && paragraph[offset] == ' ') ++offset;
      // Spaces closing the paragraph stay with its last line.
      if (offset < paragraph.size()) points.push_back({spaceStart, offset});
      previousBreaksBetween = false;
      continue;
    }
    const std::size_t start = offset;
    const bool breaksBetween = TextLayout::BreaksBetweenCharacters(TextLayout::NextCodePoint(paragraph, offset));
    if (breaksBetween && previousBreaksBetween) points.push_back({start, start});
    previousBreaksBetween = breaksBetween;
  }
  return points;
}

void BreakParagraph(std::string_view paragraph, const TextLayout::Measure& measure, float maxWidth,
                    std::vector<TextLine>& lines) {
  const auto emit = [&](std::size_t from, std::size_t to) {
    const std::string_view text = paragraph.substr(from, to - from);
    lines.push_back({std::string(text), measure(text)});
  };
  std::vector<BreakPoint> points = BreakPoints(paragraph);
  points.push_back({paragraph.size(), paragraph.size()});
  std::size_t lineStart = 0;
  const BreakPoint* lastFit = nullptr;
  for (std::size_t i = 0; i < points.size();) {
    const BreakPoint& point = points[i];
    // Leading spaces of a paragraph give no line of their own.
    if (point.lineEnd <= lineStart && i + 1 < points.size()) {
      ++i;
      continue;
    }
    const float width = measure(paragraph.substr(lineStart, point.lineEnd - lineStart));
    if (width <= maxWidth + kFitSlack) {
      lastFit = &point;
      ++i;
      continue;
    }
    if (lastFit != nullptr) {
      // Close the line at the last break that fitted and try this point on the next.
      emit(lineStart, lastFit->lineEnd);
      lineStart = lastFit->nextStart;
      lastFit = nullptr;
      continue;
    }
    // Not even one word fits: it keeps a line of its own, whole.
    emit(lineStart, point.lineEnd);
    lineStart = point.nextStart;
    ++i;
  }
  // The end always fits or has been emitted above; a fit leaves the rest to close.
  if (lastFit != nullptr) emit(lineStart, paragraph.size());
}

}  // namespace

std::vector<TextLine> TextLayout::Break(std::string_view text, const Measure& measure, bool wrap, float maxWidth) {
  std::vector<TextLine> lines;
  if (text.empty()) return lines;
  std::size_t start = 0;
  while (true) {
    const std::size_t newline = text.find('\n', start);
    std::string_view paragraph = text.substr(start, newline == std::string_view::npos ? std::string_view::npos
                                                                                        : newline - start);
    if (!paragraph.empty() && paragraph.back() == '\r') paragraph.remove_suffix(1);
    if (!wrap || paragraph.empty()) {
      lines.push_back({std::string(paragraph), paragraph.empty() ? 0.0f : measure(paragraph)});
    } else {
      BreakParagraph(paragraph, measure, maxWidth, lines);
    }
    if (newline == std::string_view::npos) break;
    start = newline + 1;
  }
  return lines;
}

std::vector<Rect> TextLayout::Arrange(std::span<const float> widths, float lineHeight, TextAnchor anchor,
                                      const Rect& box) {
  const int column = static_cast<int>(anchor) % 3;  // left, centre, right
  const int row = static_cast<int>(anchor) / 3;     // upper, middle, lower
  const float blockHeight = lineHeight * static_cast<float>(widths.size());
  float top = box.YMax();
  if (row == 1) top = box.y + (box.height + blockHeight) * 0.5f;
  if (row == 2) top = box.y + blockHeight;
  std::vector<Rect> boxes;
  boxes.reserve(widths.size());
  for (std::size_t i = 0; i < widths.size(); ++i) {
    const float width = widths[i];
    float x = box.x;
    if (column == 1) x = box.x + (box.width - width) * 0.5f;
    if (column == 2) x = box.XMax() - width;
    boxes.push_back({x, top - lineHeight * static_cast<float>(i + 1), width, lineHeight});
  }
  return boxes;
}

char32_t TextLayout::NextCodePoint(std::string_view utf8, std::size_t& offset) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(utf8[i]); };
  const unsigned char lead = byte(offset);
  if (lead < 0x80) {
    ++offset;
    return lead;
  }
  int length = 0;
  char32_t value = 0;
  char32_t minimum = 0;
  if ((lead & 0xE0) == 0xC0) {
    length = 2, value = lead & 0x1F, minimum = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3, value = lead & 0x0F, minimum = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4, value = lead & 0x07, minimum = 0x10000;
  } else {
    ++offset;
    return kReplacement;
  }
  if (offset + length > utf8.size()) {
    ++offset;
    return kReplacement;
  }
  for (int i = 1; i < length; ++i) {
    const unsigned char next = byte(offset + i);
    if ((next & 0xC0) != 0x80) {
      ++offset;
      return kReplacement;
    }
    value = (value << 6) | (next & 0x3F);
  }
  // Overlong forms, surrogates and values past the last plane are not characters.
  if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
    ++offset;
    return kReplacement;
  }
  offset += length;
  return value;
}

bool TextLayout::BreaksBetweenCharacters(char32_t c) {
  // Hangul is missing on purpose: Korean puts spaces between its words, and a word broken
  // between its syllables reads as two words.
  return (c >= 0x3040 && c <= 0x30FF) ||    // hiragana, katakana
         (c >= 0x3400 && c <= 0x4DBF) ||    // Han extension A
         (c >= 0x4E00 && c <= 0x9FFF) ||    // Han
         (c >= 0xF900 && c <= 0xFAFF) ||    // Han compatibility
         (c >= 0x20000 && c <= 0x3FFFF);    // Han supplementary planes
}

}  // namespace deepdrill::platform
