#pragma once
// TextLayout: where a text's lines break and where they sit. Works in whatever unit the
// measure gives (pixels at a size, canvas units), so labels and world text share it.

#include <cstddef>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Math.h"

namespace deepdrill::platform {

/// Where lines sit in a box: the corner, edge midpoint or centre the text block hugs.
enum class TextAnchor {
  UpperLeft, UpperCenter, UpperRight,
  MiddleLeft, MiddleCenter, MiddleRight,
  LowerLeft, LowerCenter, LowerRight,
};

/// One laid-out line: its UTF-8 text and its width in the measure's unit.
struct TextLine {
  std::string text;
  float width = 0.0f;
};

/// Line breaking and alignment; stateless.
class TextLayout {
 public:
  /// Width of a UTF-8 run on one line.
  using Measure = std::function<float(std::string_view)>;

  /// The lines of text: split at "\n" (a "\r" before it dropped); with wrap, each further
  /// broken so it fits maxWidth, at spaces (which the break swallows) and between two
  /// characters of a script written without spaces (Han, kana). Hangul, written with
  /// spaces, breaks at spaces only. A word wider than maxWidth keeps its own line whole.
  /// An empty text has no lines; an empty paragraph is an empty line.
  static std::vector<TextLine> Break(std::string_view text, const Measure& measure, bool wrap, float maxWidth);

  /// One box a line, in order from the top: lines of the given widths, each lineHeight
  /// tall, stacked downwards, the block aligned in box by anchor (it overflows box on the
  /// far side from the anchor when larger).
  static std::vector<Rect> Arrange(std::span<const float> widths, float lineHeight, TextAnchor anchor, const Rect& box);

  /// The code point at offset of utf8, moving offset past it; a malformed or cut sequence
  /// reads as U+FFFD and moves one byte. offset must be below utf8.size().
  static char32_t NextCodePoint(std::string_view utf8, std::size_t& offset);
  /// True for Han and kana characters: their scripts put no spaces between words, so a
  /// line may break between any two of them.
  static bool BreaksBetweenCharacters(char32_t codePoint);
};

}  // namespace deepdrill::platform
