// Line breaking and alignment, measured with one unit per character so every case is exact.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/TextLayout.h"

namespace deepdrill::platform {
namespace {

// Checks how text is broken into lines, how a block of lines is placed in a box and how UTF-8 is
// decoded, mostly with tables of cases. The measure handed to Break counts code points, so a
// three-byte Hangul syllable is one unit wide and expected widths can be counted by hand. It steps
// with NextCodePoint, which must advance even on malformed bytes or the loop would not end.
// Arrange takes bare widths, so placement is tested without any text.
float CharacterCount(std::string_view run) {
  float count = 0;
  for (std::size_t offset = 0; offset < run.size();) {
    TextLayout::NextCodePoint(run, offset);
    ++count;
  }
  return count;
}

// The brackets make empty lines and stray spaces visible: no lines at all give an empty string,
// one empty line gives "[]".
std::string Joined(const std::vector<TextLine>& lines) {
  std::string joined;
  for (const TextLine& line : lines) joined += "[" + line.text + "]";
  return joined;
}

TEST(TextLayoutTest, BreaksLines) {
  const struct {
    const char* name;
    const char* text;
    bool wrap;
    float width;
    const char* expected;
  } cases[] = {
      {"empty text", "", true, 10, ""},
      {"newlines", "ab\ncd", false, 1, "[ab][cd]"},
      {"carriage return", "ab\r\ncd", false, 1, "[ab][cd]"},
      {"empty paragraph", "ab\n\ncd\n", false, 1, "[ab][][cd][]"},
      {"no wrap keeps long lines", "hello world", false, 3, "[hello world]"},
      {"fits", "hello world", true, 11, "[hello world]"},
      {"break at the last space that fits", "hello world foo", true, 11, "[hello world][foo]"},
      {"one word a line", "hello world foo", true, 5, "[hello][world][foo]"},
      {"word wider than the width stays whole", "abcdefgh ij", true, 4, "[abcdefgh][ij]"},
      {"spaces at a break are swallowed", "ab   cd", true, 3, "[ab][cd]"},
      {"leading spaces stay", "  ab cd", true, 4, "[  ab][cd]"},
      {"trailing spaces stay on the last line", "ab cd  ", true, 10, "[ab cd  ]"},
      {"wrap inside each paragraph", "aa bb\ncc dd", true, 2, "[aa][bb][cc][dd]"},
      {"Korean breaks at spaces", "미션은 서버 시간을", true, 6, "[미션은 서버][시간을]"},
      {"Korean breaks at the space, never inside a word", "회복 아이템을", true, 5, "[회복][아이템을]"},
      {"a Korean word wider than the width stays whole", "가나다라마 바", true, 2, "[가나다라마][바]"},
      {"Korean after Latin and digits", "HP를 45까지", true, 4, "[HP를][45까지]"},
      {"Han between characters", "中文字", true, 2, "[中文][字]"},
      {"kana between characters", "ひらがな", true, 2, "[ひら][がな]"},
      {"Han keeps punctuation with its character", "中文字。", true, 3, "[中文][字。]"},
      {"no break between Latin letters", "abcdef", true, 2, "[abcdef]"},
  };
  for (const auto& c : cases) {
    // With width 11, "hello world" fits exactly and " foo" would make 15, so the break falls
    // before "foo". With width 3, three Han characters would fit, but the full stop may not start
    // a line and takes the last of them down with it.
    const std::vector<TextLine> lines = TextLayout::Break(c.text, CharacterCount, c.wrap, c.width);
    EXPECT_EQ(Joined(lines), c.expected) << c.name;
    for (const TextLine& line : lines) {
      EXPECT_EQ(line.width, CharacterCount(line.text)) << c.name << ": width of [" << line.text << "]";
      // A single word wider than the limit stays whole and runs over, so only a line with a space
      // in it, where a break was possible, is held to the width.
      if (c.wrap && line.text.find(' ') != std::string::npos) {
        EXPECT_LE(line.width, c.width) << c.name << ": a line with a break in it fits";
      }
    }
  }
}

TEST(TextLayoutTest, WrappedLinesFitAndKeepEveryWordWhole) {
  // English and Korean both put spaces between words: a line breaks only there.
  for (const std::string text : {"Collect heals and raise your HP to 45 before the drill reaches the bottom",
                                 "기기 시간이 서버 시간과 달라요. 미션은 서버 시간을 기준으로 열려요."}) {
    // Even the smallest width exceeds the longest word, which has 7 characters, so no line has an
    // excuse to run over.
    for (const float width : {8.0f, 13.0f, 20.0f, 40.0f}) {
      const std::vector<TextLine> lines = TextLayout::Break(text, CharacterCount, true, width);
      std::string rejoined;
      for (const TextLine& line : lines) {
        EXPECT_LE(line.width, width) << text << ", width " << width << ": [" << line.text << "]";
        EXPECT_NE(line.text.front(), ' ') << text << ", width " << width;
        EXPECT_NE(line.text.back(), ' ') << text << ", width " << width;
        // The space swallowed at each break is put back. As the texts have single spaces
        // throughout, a break inside a word would add one and the comparison would fail.
        rejoined += (rejoined.empty() ? "" : " ") + line.text;
      }
      EXPECT_EQ(rejoined, text) << "width " << width << ": breaks only at spaces";
      // The Korean text has 39 characters and fits on one line at width 40, so more than one line
      // is expected only where the text is wider.
      if (CharacterCount(text) > width) {
        EXPECT_GT(lines.size(), 1u) << text << ", width " << width;
      }
    }
  }
}

TEST(TextLayoutTest, ArrangesTheBlockByAnchor) {
  const Rect box{10, 20, 100, 50};
  const std::vector<float> widths{40, 20};
  constexpr float kLine = 10;
  const struct {
    TextAnchor anchor;
    float firstX, secondX, top;
  } cases[] = {
      {TextAnchor::UpperLeft, 10, 10, 70},     {TextAnchor::UpperCenter, 40, 50, 70},
      {TextAnchor::UpperRight, 70, 90, 70},    {TextAnchor::MiddleLeft, 10, 10, 55},
      {TextAnchor::MiddleCenter, 40, 50, 55},  {TextAnchor::MiddleRight, 70, 90, 55},
      {TextAnchor::LowerLeft, 10, 10, 40},     {TextAnchor::LowerCenter, 40, 50, 40},
      {TextAnchor::LowerRight, 70, 90, 40},
  };
  for (const auto& c : cases) {
    const std::vector<Rect> boxes = TextLayout::Arrange(widths, kLine, c.anchor, box);
    const int anchor = static_cast<int>(c.anchor);
    ASSERT_EQ(boxes.size(), 2u) << anchor;
    EXPECT_EQ(boxes[0], (Rect{c.firstX, c.top - kLine, 40, kLine})) << "anchor " << anchor;
    EXPECT_EQ(boxes[1], (Rect{c.secondX, c.top - 2 * kLine, 20, kLine})) << "anchor " << anchor;
  }
  // A block taller than its box overflows away from the anchor.
  const std::vector<float> many(8, 5.0f);
  // Eight lines are 80 high in a box of 50: anchored at the top, the last one ends at -10, below
  // the box; anchored at the bottom, the first reaches 100, above it.
  EXPECT_EQ(TextLayout::Arrange(many, kLine, TextAnchor::UpperLeft, box).back().y, 70 - 80);
  EXPECT_EQ(TextLayout::Arrange(many, kLine, TextAnchor::LowerLeft, box).front().YMax(), 20 + 80);
}

// A malformed sequence gives U+FFFD and advances a single byte, so decoding resumes at the very
// next byte and an "A" after a bad lead is not lost. Some literals are split because a hex escape
// would otherwise take in the letters that follow it.
TEST(TextLayoutTest, DecodesUtf8AndReplacesMalformedBytes) {
  const struct {
    const char* name;
    std::string bytes;
    char32_t expected;
    std::size_t advance;
  } cases[] = {
      {"ASCII", "A", U'A', 1},
      {"two bytes", "\xC3\xA9", U'\u00E9', 2},
      {"Hangul", "\xEA\xB0\x80", U'\uAC00', 3},
      {"four bytes", "\xF0\x9F\x98\x80", U'\U0001F600', 4},
      {"lone continuation", "\x80" "A", U'\uFFFD', 1},
      {"overlong", "\xC0\x80", U'\uFFFD', 1},
      {"surrogate", "\xED\xA0\x80", U'\uFFFD', 1},
      {"past the last plane", "\xF4\x90\x80\x80", U'\uFFFD', 1},
      {"cut at the end", "\xEA\xB0", U'\uFFFD', 1},
      {"bad continuation", "\xEA" "AB", U'\uFFFD', 1},
  };
  for (const auto& c : cases) {
    std::size_t offset = 0;
    EXPECT_EQ(TextLayout::NextCodePoint(c.bytes, offset), c.expected) << c.name;
    EXPECT_EQ(offset, c.advance) << c.name;
  }
}

TEST(TextLayoutTest, LinesBreakBetweenCharactersOfHanAndKanaOnly) {
  for (const char32_t c : {U'\u4E00', U'\u3042', U'\u30AB', U'\u3400', U'\U00020000'}) {
    EXPECT_TRUE(TextLayout::BreaksBetweenCharacters(c)) << static_cast<std::uint32_t>(c);
  }
  // Hangul syllables and jamo, Latin, digits, punctuation.
  for (const char32_t c : {U'\uAC00', U'\uD7A3', U'\u3131', U'\u1100', U'A', U'1', U'.', U' ', U'\u3002',
                           U'\uFF01', U'\u00E9'}) {
    // The ideographic full stop U+3002 belongs here although it appears in Han text: no break may
    // come before it, which is what keeps it with its character in the line breaking cases.
    EXPECT_FALSE(TextLayout::BreaksBetweenCharacters(c)) << static_cast<std::uint32_t>(c);
  }
}

}  // namespace
}  // namespace deepdrill::platform
