// Glyph atlases: each glyph once on the page with a blank border, places kept as the page
// grows, the texture made anew only after additions, and what cannot go on the page.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "TextProbeRenderer.h"
#include "platform/Font.h"
#include "platform/GlyphAtlas.h"

namespace deepdrill::platform {
namespace {

using test::TextProbeRenderer;

// Fills glyph atlases and looks at what reaches the renderer. LineOf lays a text out in the bold
// face, Add puts the line's new glyphs on the page, Find gives a glyph's slot, and Texture hands
// the page to a TextProbeRenderer, whose stored textures the tests read back. The page must match
// RasterizeGlyph texel for texel, grow without moving a slot, and refuse what no longer fits. A
// text that cannot be laid out is reported and becomes an empty line.
GlyphLine LineOf(const std::string& text, int sizePx, int outlinePx = 0) {
  const std::optional<GlyphLine> line = Font::Get(true).LayoutGlyphs(text, sizePx, outlinePx);
  EXPECT_TRUE(line) << text;
  return line.value_or(GlyphLine{});
}

int PageAlpha(const PixelImage& page, int x, int y) {
  return page.rgba[(static_cast<std::size_t>(y) * page.width + x) * 4 + 3];
}

TEST(GlyphAtlasTest, EachGlyphLiesOnThePageOnceWithABlankBorderAndKeepsItsPlaceAsThePageGrows) {
  constexpr int kSizePx = 60;
  constexpr int kOutlinePx = 3;
  GlyphAtlas atlas(true, kSizePx, kOutlinePx);
  TextProbeRenderer renderer;
  ASSERT_TRUE(atlas.Add(LineOf("1212", kSizePx, kOutlinePx)));
  EXPECT_EQ(atlas.GlyphCount(), 2u) << "a glyph goes on the page once";
  // Copied rather than kept as a pointer, so that the next Add cannot alter the place being
  // remembered.
  const GlyphAtlas::Slot first = *atlas.Find(U'1');
  const int firstWidth = atlas.PageWidthPx(), firstHeight = atlas.PageHeightPx();

  const std::string more = "034 5+6,7-8x9:/%ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  ASSERT_TRUE(atlas.Add(LineOf(more, kSizePx, kOutlinePx)));
  EXPECT_GT(atlas.PageWidthPx() * atlas.PageHeightPx(), firstWidth * firstHeight) << "the page grew";
  EXPECT_EQ(atlas.Texels(), static_cast<std::int64_t>(atlas.PageWidthPx()) * atlas.PageHeightPx());
  const GlyphAtlas::Slot* again = atlas.Find(U'1');
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->x, first.x);
  EXPECT_EQ(again->y, first.y);

  const TextureId texture = atlas.Texture(renderer);
  ASSERT_NE(texture, 0u);
  const PixelImage& page = renderer.textures.at(texture);
  ASSERT_EQ(page.width, atlas.PageWidthPx());
  ASSERT_EQ(page.height, atlas.PageHeightPx());
  std::vector<const GlyphAtlas::Slot*> inked;
  // The two strings share no character, so each glyph comes up once and the overlap check never
  // sets a slot against itself.
  for (const char c : std::string("12") + more) {
    const GlyphAtlas::Slot* slot = atlas.Find(static_cast<char32_t>(c));
    ASSERT_NE(slot, nullptr) << c;
    const std::optional<GlyphPicture> picture = Font::Get(true).RasterizeGlyph(static_cast<char32_t>(c), kSizePx, kOutlinePx);
    ASSERT_TRUE(picture) << c;
    if (picture->width == 0) {
      EXPECT_EQ(slot->width, 0) << "'" << c << "' has no ink and no place";
      continue;
    }
    // The picture inside a border of one blank texel, placed so the ink keeps its offset.
    ASSERT_EQ(slot->width, picture->width + 2) << c;
    ASSERT_EQ(slot->height, picture->height + 2) << c;
    // The slot begins one texel before the ink: with an ink offset of 2 it starts at 1, and its
    // own blank column brings the ink back to 2.
    EXPECT_EQ(slot->offsetXPx, picture->offsetXPx - 1) << c;
    EXPECT_EQ(slot->offsetYPx, picture->offsetYPx - 1) << c;
    int wrong = 0;
    for (int y = 0; y < slot->height; ++y) {
      for (int x = 0; x < slot->width; ++x) {
        const bool border = x == 0 || y == 0 || x == slot->width - 1 || y == slot->height - 1;
        // Slot texel (1, 1) is picture texel (0, 0); border texels are sorted out first, since the
        // shift by one would read outside the picture.
        const int want = border ? 0 : picture->coverage[static_cast<std::size_t>(y - 1) * picture->width + (x - 1)];
        wrong += PageAlpha(page, slot->x + x, slot->y + y) != want ? 1 : 0;
      }
    }
    EXPECT_EQ(wrong, 0) << c;
    for (const GlyphAtlas::Slot* other : inked) {
      // Apart when one ends at or before the start of the other on either axis: a slot at 10 of
      // width 5 and one at 15 touch, which is allowed.
      const bool apart = slot->x >= other->x + other->width || other->x >= slot->x + slot->width ||
                         slot->y >= other->y + other->height || other->y >= slot->y + slot->height;
      EXPECT_TRUE(apart) << "'" << c << "' overlaps another glyph";
    }
    inked.push_back(slot);
  }
}

TEST(GlyphAtlasTest, TheTextureIsMadeAnewOnlyAfterAnAddition) {
  GlyphAtlas atlas(false, 24, 0);
  TextProbeRenderer renderer;
  EXPECT_EQ(atlas.Texture(renderer), 0u) << "an empty page has no texture";
  ASSERT_TRUE(atlas.Add(LineOf("12", 24)));
  const TextureId first = atlas.Texture(renderer);
  ASSERT_NE(first, 0u);
  // The same two glyphs in another order: Add succeeds without putting anything on the page, so
  // the texture stays.
  ASSERT_TRUE(atlas.Add(LineOf("21", 24)));
  EXPECT_EQ(atlas.Texture(renderer), first) << "nothing new";
  EXPECT_EQ(renderer.created, 1);
  ASSERT_TRUE(atlas.Add(LineOf("3", 24)));
  const TextureId second = atlas.Texture(renderer);
  EXPECT_NE(second, first);
  EXPECT_FALSE(renderer.textures.contains(first)) << "the older page is freed";
  EXPECT_EQ(renderer.textures.size(), 1u);

  atlas.Retire(&renderer);
  EXPECT_TRUE(renderer.textures.empty());
  // Adding still works after Retire; only the texture is withheld.
  ASSERT_TRUE(atlas.Add(LineOf("4", 24)));
  EXPECT_EQ(atlas.Texture(renderer), 0u) << "a retired atlas makes no texture";
  EXPECT_TRUE(renderer.textures.empty());
}

TEST(GlyphAtlasTest, WhatCannotGoOnThePageIsRefusedAndNotTriedAgain) {
  // Large glyphs: the page reaches its largest side before the alphabet is in.
  constexpr int kSizePx = Font::kMaxSizePx;
  GlyphAtlas atlas(true, kSizePx, 0);
  std::string alphabet;
  for (char c = 'A'; c <= 'Z'; ++c) alphabet += c;
  for (char c = 'a'; c <= 'z'; ++c) alphabet += c;
  for (char c = '0'; c <= '9'; ++c) alphabet += c;
  bool refused = false;
  std::size_t placed = 0;
  for (const char c : alphabet) {
    // One character per line, so a refusal concerns that glyph alone.
    if (!atlas.Add(LineOf(std::string(1, c), kSizePx))) {
      refused = true;
      EXPECT_EQ(atlas.Find(static_cast<char32_t>(c)), nullptr) << c;
      EXPECT_FALSE(atlas.Add(LineOf(std::string(1, c), kSizePx))) << c << ": still refused";
      break;
    }
    // Reached only after a success, so at the break it still holds the count from before the
    // refusal.
    placed = atlas.GlyphCount();
  }
  EXPECT_TRUE(refused);
  EXPECT_GT(placed, 4u);
  EXPECT_LE(atlas.PageWidthPx(), GlyphAtlas::kMaxSidePx);
  EXPECT_LE(atlas.PageHeightPx(), GlyphAtlas::kMaxSidePx);
  EXPECT_EQ(atlas.GlyphCount(), placed) << "what was placed stays";
}

}  // namespace
}  // namespace deepdrill::platform
