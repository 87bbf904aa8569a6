// The game's typeface: coverage of every term the game shows, missing files, measuring
// and rasterising.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "LogCapture.h"
#include "platform/Font.h"
#include "platform/TextLayout.h"

namespace deepdrill::platform {
namespace {

// Checks the faces that Font loads: which characters they can draw, what size they measure for a
// line, and what picture they rasterise. Tests take the shared regular or bold face from
// Font::Get, or build a Font on an unusable path and count what it logs. Line pictures are RGBA
// with the ink in the alpha byte. The glyph tests rebuild a line from LayoutGlyphs and
// RasterizeGlyph and hold it against what Rasterize draws in one go.
int Alpha(const PixelImage& image, int x, int y) {
  return image.rgba[(static_cast<std::size_t>(y) * image.width + x) * 4 + 3];
}

long CoverageSum(const PixelImage& image) {
  long sum = 0;
  for (std::size_t i = 3; i < image.rgba.size(); i += 4) sum += image.rgba[i];
  return sum;
}

TEST(FontTest, BothFacesDrawEveryCharacterOfEveryTerm) {
  std::ifstream in(std::filesystem::path(DEEPDRILL_SOURCE_DATA_DIR) / "terms.json");
  ASSERT_TRUE(in) << "data/terms.json not found";
  const nlohmann::json table = nlohmann::json::parse(in);
  int koreanTexts = 0;
  for (const bool bold : {false, true}) {
    const Font& font = Font::Get(bold);
    ASSERT_TRUE(font.IsLoaded()) << font.File();
    for (const auto& [key, texts] : table.at("terms").items()) {
      for (const auto& [language, value] : texts.items()) {
        // A value that is not a string would make get<std::string>() throw, so it is passed over.
        if (!value.is_string()) continue;
        const std::string text = value.get<std::string>();
        // Counted in the regular pass alone; otherwise each Korean text would count once per face
        // and 26 texts would already pass the check for more than 50.
        if (language == "Korean" && !bold) ++koreanTexts;
        // The loop has no step of its own: NextCodePoint moves offset past the bytes it decodes,
        // so a Hangul syllable, three bytes in UTF-8, takes it from 0 to 3.
        for (std::size_t offset = 0; offset < text.size();) {
          const char32_t c = TextLayout::NextCodePoint(text, offset);
          if (c < 0x20) continue;  // line breaks are layout, not glyphs
          EXPECT_TRUE(font.HasGlyph(c)) << (bold ? "bold" : "regular") << " face lacks U+" << std::hex
                                        << static_cast<std::uint32_t>(c) << std::dec << " of term " << key
                                        << " (" << language << ")";
        }
      }
    }
  }
  // With an empty table or one without Korean the loops above would check little or nothing and
  // still pass; this count rules that out.
  EXPECT_GT(koreanTexts, 50) << "the term table should carry the Korean texts";
}

TEST(FontTest, CoversHangulButNotWhatTheFaceLacks) {
  const Font& font = Font::Get(false);
  EXPECT_TRUE(font.HasGlyph(U'A'));
  EXPECT_TRUE(font.HasGlyph(U'\uD55C'));  // 한
  EXPECT_FALSE(font.HasGlyph(U'\U0001F600'));
}

TEST(FontTest, UnusableFileLeavesAFaceThatDrawsNothingWithOneLogLine) {
  const std::filesystem::path notAFont = std::filesystem::path(DEEPDRILL_SOURCE_DATA_DIR) / "terms.json";
  const struct {
    const char* name;
    std::filesystem::path file;
  } cases[] = {
      {"missing file", "/nonexistent-folder/NoSuchFace.ttf"},
      {"not a font", notAFont},
  };
  for (const auto& c : cases) {
    // The capture has to exist before the Font, whose constructor writes the error line, and a new
    // one for each case starts the counts at zero again.
    LogCapture log;
    const Font font(c.file);
    EXPECT_EQ(log.Count(LogLevel::Error), 1) << c.name;
    EXPECT_EQ(log.Count(c.file.filename().string()), 1) << c.name << ": the line names the file";
    EXPECT_FALSE(font.IsLoaded()) << c.name;
    EXPECT_FALSE(font.HasGlyph(U'A')) << c.name;
    EXPECT_EQ(font.MeasureWidthPx("Hello", 24), 0) << c.name;
    EXPECT_EQ(font.LineHeightPx(24), 0) << c.name;
    EXPECT_EQ(font.Rasterize("Hello", 24).width, 0) << c.name;
    EXPECT_EQ(log.Count(LogLevel::Error), 1) << c.name << ": using the face logs nothing more";
  }
}

TEST(FontTest, RasterizedLineIsWhiteCoverageOfTheMeasuredSize) {
  const Font& font = Font::Get(false);
  const struct {
    const char* text;
    int sizePx;
  } cases[] = {{"Level 12", 24}, {"레벨 12 클리어!", 40}, {"7", 9}};
  for (const auto& c : cases) {
    const PixelImage image = font.Rasterize(c.text, c.sizePx);
    EXPECT_EQ(image.width, font.MeasureWidthPx(c.text, c.sizePx)) << c.text;
    EXPECT_EQ(image.height, font.LineHeightPx(c.sizePx)) << c.text;
    ASSERT_EQ(image.rgba.size(), static_cast<std::size_t>(image.width) * image.height * 4) << c.text;
    bool white = true;
    int covered = 0;
    for (std::size_t i = 0; i < image.rgba.size(); i += 4) {
      white = white && image.rgba[i] == 255 && image.rgba[i + 1] == 255 && image.rgba[i + 2] == 255;
      covered += image.rgba[i + 3] > 128 ? 1 : 0;
    }
    EXPECT_TRUE(white) << c.text;
    // Pixels above half coverage must outnumber half the size: "7" at 9 pixels needs at least 5,
    // the line at 40 at least 21.
    EXPECT_GT(covered, c.sizePx / 2) << c.text << ": glyphs leave coverage";
  }
  EXPECT_EQ(font.Rasterize("", 24).width, 0);
}

TEST(FontTest, OutlineGrowsThePictureAroundTheFill) {
  const Font& font = Font::Get(true);
  constexpr int kOutlinePx = 3;
  const PixelImage fill = font.Rasterize("HP 45", 32);
  const PixelImage ring = font.Rasterize("HP 45", 32, kOutlinePx);
  ASSERT_GT(fill.width, 0);
  EXPECT_EQ(ring.width, fill.width + 2 * kOutlinePx);
  EXPECT_EQ(ring.height, fill.height + 2 * kOutlinePx);
  // More than a quarter again: a fill summing to 40000 needs a ring above 50000, so a bigger
  // picture with the same ink would fail.
  EXPECT_GT(CoverageSum(ring), CoverageSum(fill) * 5 / 4);
  // Laid under the fill at an offset of the outline, it covers every solid fill pixel.
  int uncovered = 0;
  for (int y = 0; y < fill.height; ++y) {
    for (int x = 0; x < fill.width; ++x) {
      // Fill pixel (0, 0) lies at (3, 3) in the ring. The gap between the limits 200 and 128
      // leaves the soft edge pixels of the fill out of the check.
      if (Alpha(fill, x, y) > 200 && Alpha(ring, x + kOutlinePx, y + kOutlinePx) < 128) ++uncovered;
    }
  }
  EXPECT_EQ(uncovered, 0);
}

TEST(FontTest, WidthsScaleWithTheSize) {
  // Layout measures at one size and draws at another, so widths must scale nearly linearly.
  const Font& font = Font::Get(false);
  for (const char* text : {"Best 1,234", "회복 아이템을 모아", "0123456789"}) {
    const int at50 = font.MeasureWidthPx(text, 50);
    const int at100 = font.MeasureWidthPx(text, 100);
    const int at200 = font.MeasureWidthPx(text, 200);
    EXPECT_GT(at50, 0) << text;
    // The tolerance is 3 percent of the larger width: with 100 pixels at size 50, anything from
    // 195 to 206 passes at size 100.
    EXPECT_NEAR(at100, 2.0 * at50, 0.03 * at100) << text;
    EXPECT_NEAR(at200, 2.0 * at100, 0.03 * at200) << text;
  }
  EXPECT_LT(font.MeasureWidthPx("12", 30), font.MeasureWidthPx("123", 30));
}

// The line as its glyph pictures make it: each at its pen point, coverage combined as the
// font library combines it within one line (bitwise or).
std::vector<std::uint8_t> Composed(const Font& font, const GlyphLine& line, int sizePx, int outlinePx) {
  std::vector<std::uint8_t> coverage(static_cast<std::size_t>(line.widthPx) * line.heightPx, 0);
  for (const PlacedGlyph& glyph : line.glyphs) {
    const std::optional<GlyphPicture> picture = font.RasterizeGlyph(glyph.codePoint, sizePx, outlinePx);
    // An empty result stands for failure: the caller compares its size with that of the whole
    // picture, so it cannot pass for a line that has pixels.
    if (!picture) return {};
    for (int y = 0; y < picture->height; ++y) {
      for (int x = 0; x < picture->width; ++x) {
        // Pen point plus picture offset gives the picture's top left corner in the line; with pen
        // 20 and offset -2 the first column lands on 18.
        const int lineX = glyph.penXPx + picture->offsetXPx + x, lineY = glyph.penYPx + picture->offsetYPx + y;
        // A glyph reaching off the line's picture is a misplacement: make it show.
        if (lineX < 0 || lineY < 0 || lineX >= line.widthPx || lineY >= line.heightPx) return {};
        // Pictures of neighbouring glyphs may overlap. The bitwise or makes their order irrelevant
        // and stays within a byte: 0x80 and 0xC0 give 0xC0, where a sum would wrap round.
        coverage[static_cast<std::size_t>(lineY) * line.widthPx + lineX] |=
            picture->coverage[static_cast<std::size_t>(y) * picture->width + x];
      }
    }
  }
  return coverage;
}

TEST(FontTest, GlyphsLaidOutOneByOneMakeTheRasterisedLineExactly) {
  // Besides numbers there are letter pairs that fonts commonly kern (AV, Ty, Wo), spaces at both
  // ends, and signs that reach below the baseline, where pen points or bounds are easily off.
  const char* const texts[] = {"0",         "123,456", "+17",        "x3",     "12m/300m", "Die: 4",
                               "HP 87 / 100", "Best 1,234", "AVATAR Ty.", "  7 ", "{gj|q}", "Wo fi"};
  for (const bool bold : {false, true}) {
    const Font& font = Font::Get(bold);
    for (const int sizePx : {6, 13, 24, 41, 77, 150}) {
      for (const int outlinePx : {0, 2, 5}) {
        for (const char* text : texts) {
          const std::string what = std::string(text) + (bold ? " bold" : " regular") + " at " +
                                   std::to_string(sizePx) + " outline " + std::to_string(outlinePx);
          const PixelImage whole = font.Rasterize(text, sizePx, outlinePx);
          const std::optional<GlyphLine> line = font.LayoutGlyphs(text, sizePx, outlinePx);
          ASSERT_TRUE(line) << what;
          ASSERT_EQ(line->widthPx, whole.width) << what;
          ASSERT_EQ(line->heightPx, whole.height) << what;
          // The texts are plain ASCII, one byte per character, so this asks for one placed glyph
          // for each character: spaces are kept and "fi" is not joined into one.
          ASSERT_EQ(line->glyphs.size(), std::string_view(text).size()) << what;
          const std::vector<std::uint8_t> composed = Composed(font, *line, sizePx, outlinePx);
          ASSERT_EQ(composed.size(), static_cast<std::size_t>(whole.width) * whole.height) << what;
          int differing = 0;
          for (std::size_t i = 0; i < composed.size(); ++i) differing += composed[i] != whole.rgba[i * 4 + 3] ? 1 : 0;
          EXPECT_EQ(differing, 0) << what;
        }
      }
    }
  }
}

TEST(FontTest, GlyphPicturesAreWhiteInkCutToItsBounds) {
  const Font& font = Font::Get(true);
  const std::optional<GlyphPicture> eight = font.RasterizeGlyph(U'8', 40, 0);
  ASSERT_TRUE(eight);
  ASSERT_GT(eight->width, 0);
  ASSERT_EQ(eight->coverage.size(), static_cast<std::size_t>(eight->width) * eight->height);
  const auto row = [&](int y) { return std::span(eight->coverage).subspan(static_cast<std::size_t>(y) * eight->width, eight->width); };
  const auto inked = [](std::span<const std::uint8_t> run) { return std::any_of(run.begin(), run.end(), [](auto a) { return a > 0; }); };
  EXPECT_TRUE(inked(row(0)));
  EXPECT_TRUE(inked(row(eight->height - 1)));
  // The digit sits above the pen's baseline band and within the em.
  EXPECT_GT(eight->height, 20);
  EXPECT_LT(eight->height, 40);
  // A space yields a picture of zero size, not an empty optional; the empty optional is for
  // characters the face lacks.
  const std::optional<GlyphPicture> space = font.RasterizeGlyph(U' ', 40, 0);
  ASSERT_TRUE(space);
  EXPECT_EQ(space->width, 0) << "a space has no ink";
  EXPECT_TRUE(space->coverage.empty());
}

TEST(FontTest, LinesThatCannotGoGlyphByGlyphAreRefused) {
  const Font& font = Font::Get(false);
  const struct {
    const char* name;
    // A std::string, so that the nul case keeps all three bytes. Literals are split in the table
    // so that the 2 is not read as part of the escape before it.
    std::string text;
    int sizePx;
    int outlinePx;
  } cases[] = {
      {"empty", "", 20, 0},
      {"no size", "12", 0, 0},
      {"above the largest size", "12", Font::kMaxSizePx + 1, 0},
      {"above the widest outline", "12", 20, Font::kMaxOutlinePx + 1},
      {"a character the face lacks", "1\xF0\x9F\x98\x80" "2", 20, 0},
      {"a nul inside", std::string("1\0" "2", 3), 20, 0},
  };
  for (const auto& c : cases) {
    EXPECT_FALSE(font.LayoutGlyphs(c.text, c.sizePx, c.outlinePx)) << c.name;
  }
  EXPECT_FALSE(font.RasterizeGlyph(U'\U0001F600', 20, 0)) << "a glyph the face lacks";
  EXPECT_TRUE(font.LayoutGlyphs("12", Font::kMaxSizePx, Font::kMaxOutlinePx)) << "the largest size and outline";
  LogCapture log;
  const Font missing("/nonexistent-folder/NoSuchFace.ttf");
  // These arguments are ordinary ones, so only the face that failed to load can be the reason for
  // the refusal.
  EXPECT_FALSE(missing.LayoutGlyphs("12", 20, 0));
  EXPECT_FALSE(missing.RasterizeGlyph(U'1', 20, 0));
}

}  // namespace
}  // namespace deepdrill::platform
