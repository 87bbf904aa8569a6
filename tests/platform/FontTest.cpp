// The game's typeface: coverage of every term the game shows, missing files, measuring
// and rasterising.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "LogCapture.h"
#include "platform/Font.h"
#include "platform/TextLayout.h"

namespace deepdrill::platform {
namespace {

// Pixels are stored row by row in four bytes, with alpha last. The caller must keep x and y inside
// the image. Widening y first makes the product use std::size_t instead of int.
int Alpha(const PixelImage& image, int x, int y) {
  return image.rgba[(static_cast<std::size_t>(y) * image.width + x) * 4 + 3];
}

// Adds up the alpha bytes only, as a measure of how much of the picture is covered.
long CoverageSum(const PixelImage& image) {
  long sum = 0;
  for (std::size_t i = 3; i < image.rgba.size(); i += 4) sum += image.rgba[i];
  return sum;
}

TEST(FontTest, BothFacesDrawEveryCharacterOfEveryTerm) {
  // The table nests a text for each language under each term's key.
  std::ifstream in(std::filesystem::path(DEEPDRILL_SOURCE_DATA_DIR) / "terms.json");
  ASSERT_TRUE(in) << "data/terms.json not found";
  const nlohmann::json table = nlohmann::json::parse(in);
  int koreanTexts = 0;
  for (const bool bold : {false, true}) {
    const Font& font = Font::Get(bold);
    ASSERT_TRUE(font.IsLoaded()) << font.File();
    for (const auto& [key, texts] : table.at("terms").items()) {
      for (const auto& [language, value] : texts.items()) {
        // Entries that hold no text, such as null, are skipped, since get<std::string> would throw
        // on them.
        if (!value.is_string()) continue;
        const std::string text = value.get<std::string>();
        // Counted in the regular pass only, so each text counts once although both faces are
        // checked.
        if (language == "Korean" && !bold) ++koreanTexts;
        // The loop has no step of its own: NextCodePoint moves offset past the character it reads,
        // which is three bytes for a Hangul syllable in UTF-8.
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
  // Guards against a pass without substance, for example when the language key changes and no
  // Korean text is checked.
  EXPECT_GT(koreanTexts, 50) << "the term table should carry the Korean texts";
}

TEST(FontTest, CoversHangulButNotWhatTheFaceLacks) {
  const Font& font = Font::Get(false);
  EXPECT_TRUE(font.HasGlyph(U'A'));
  EXPECT_TRUE(font.HasGlyph(U'\uD55C'));  // 한
  // A character the face lacks must be reported as such; otherwise the coverage test above would
  // prove nothing.
  EXPECT_FALSE(font.HasGlyph(U'\U0001F600'));
}

TEST(FontTest, UnusableFileLeavesAFaceThatDrawsNothingWithOneLogLine) {
  // A file that exists and can be read but holds JSON, so loading fails on its content and not on
  // opening it.
  const std::filesystem::path notAFont = std::filesystem::path(DEEPDRILL_SOURCE_DATA_DIR) / "terms.json";
  const struct {
    const char* name;
    std::filesystem::path file;
  } cases[] = {
      {"missing file", "/nonexistent-folder/NoSuchFace.ttf"},
      {"not a font", notAFont},
  };
  for (const auto& c : cases) {
    // Must exist before the font, because the constructor is what logs the error.
    LogCapture log;
    const Font font(c.file);
    EXPECT_EQ(log.Count(LogLevel::Error), 1) << c.name;
    EXPECT_EQ(log.Count(c.file.filename().string()), 1) << c.name << ": the line names the file";
    EXPECT_FALSE(font.IsLoaded()) << c.name;
    EXPECT_FALSE(font.HasGlyph(U'A')) << c.name;
    EXPECT_EQ(font.MeasureWidthPx("Hello", 24), 0) << c.name;
    EXPECT_EQ(font.LineHeightPx(24), 0) << c.name;
    EXPECT_EQ(font.Rasterize("Hello", 24).width, 0) << c.name;
    // Still the one line from loading: the calls above return 0 or false without a word, so a
    // broken face can't flood the log every frame.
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
    // Gathered into one flag so that a failure prints once and not for every pixel. Fully
    // transparent pixels must be white as well.
    bool white = true;
    int covered = 0;
    for (std::size_t i = 0; i < image.rgba.size(); i += 4) {
      white = white && image.rgba[i] == 255 && image.rgba[i + 1] == 255 && image.rgba[i + 2] == 255;
      covered += image.rgba[i + 3] > 128 ? 1 : 0;
    }
    EXPECT_TRUE(white) << c.text;
    // The threshold follows the size: at 24 px more than 12 pixels must be mostly covered, at 9 px
    // more than 4.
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
  // The outline adds 3 px on each side, so 6 px in both width and height.
  EXPECT_EQ(ring.width, fill.width + 2 * kOutlinePx);
  EXPECT_EQ(ring.height, fill.height + 2 * kOutlinePx);
  // The ring must carry over a quarter more coverage than the fill, so padding the picture without
  // drawing an outline fails.
  EXPECT_GT(CoverageSum(ring), CoverageSum(fill) * 5 / 4);
  // Laid under the fill at an offset of the outline, it covers every solid fill pixel.
  int uncovered = 0;
  for (int y = 0; y < fill.height; ++y) {
    for (int x = 0; x < fill.width; ++x) {
      // Fill pixel (0, 0) lies over ring pixel (3, 3). Only nearly opaque fill pixels count, and
      // the ring needs just half coverage there, which leaves room for soft glyph edges.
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
    // Widths are whole pixels, so exact doubling can't be expected. The tolerance is 3 percent of
    // the larger width: 6 px for a text 200 px wide.
    EXPECT_NEAR(at100, 2.0 * at50, 0.03 * at100) << text;
    EXPECT_NEAR(at200, 2.0 * at100, 0.03 * at200) << text;
  }
  EXPECT_LT(font.MeasureWidthPx("12", 30), font.MeasureWidthPx("123", 30));
}

}  // namespace
}  // namespace deepdrill::platform
