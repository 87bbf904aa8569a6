// Text pictures: line textures and glyph atlases, their reuse and keys, eviction by bound
// and by idleness, renderers and engines going away, and a run drawing as its line.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "TextProbeRenderer.h"
#include "platform/Engine.h"
#include "platform/Affine2D.h"
#include "platform/Font.h"
#include "platform/Painter.h"
#include "platform/SoftwareRenderer.h"
#include "platform/TextCache.h"

namespace deepdrill::platform {
namespace {

using test::TextProbeRenderer;

// Exercises a cache of text textures through probe renderers that count the textures they make and
// destroy and keep the live ones in a container. Whole lines come from Get as one texture each,
// while GetGlyphs answers with a run on an atlas shared between texts, whose page texture is made
// only when Quads is called. Keys, bounds, idleness and renderer lifetime are checked first for
// lines and then again for atlases. Tests of the shared cache clear it or start a new engine
// first, because its entries would otherwise carry over. Tests that depend on frames use the
// engine fixture and advance with RunFrames.
std::int64_t Pixels(const TextTexture& t) { return static_cast<std::int64_t>(t.widthPx) * t.heightPx; }

TEST(TextCacheTest, SameLineReusesItsTextureAndEveryKeyPartMakesANewOne) {
  TextProbeRenderer renderer;
  TextProbeRenderer other;
  TextCache cache;
  const TextTexture first = cache.Get(renderer, "123", 30, false, 0);
  ASSERT_NE(first.texture, 0u);
  EXPECT_EQ(cache.Get(renderer, "123", 30, false, 0).texture, first.texture);
  EXPECT_EQ(renderer.created, 1);
  EXPECT_EQ(first.widthPx, Font::Get(false).MeasureWidthPx("123", 30));
  EXPECT_EQ(first.heightPx, Font::Get(false).LineHeightPx(30));
  EXPECT_EQ(first.texelScale, 1.0f);

  const struct {
    const char* name;
    TextProbeRenderer* renderer;
    const char* text;
    int sizePx;
    bool bold;
    int outlinePx;
  } variants[] = {
      {"text", &renderer, "124", 30, false, 0},  {"size", &renderer, "123", 31, false, 0},
      {"bold", &renderer, "123", 30, true, 0},   {"outline", &renderer, "123", 30, false, 2},
      {"renderer", &other, "123", 30, false, 0},
  };
  for (const auto& v : variants) {
    // The count is read afresh for each variant because it accumulates: the base line has already
    // brought the first renderer to 1, while the other one still stands at 0.
    const int before = v.renderer->created;
    const TextTexture made = cache.Get(*v.renderer, v.text, v.sizePx, v.bold, v.outlinePx);
    EXPECT_EQ(v.renderer->created, before + 1) << v.name;
    EXPECT_NE(made.texture, 0u) << v.name;
    EXPECT_EQ(cache.Get(*v.renderer, v.text, v.sizePx, v.bold, v.outlinePx).texture, made.texture) << v.name;
    EXPECT_EQ(v.renderer->created, before + 1) << v.name << ": second get is a hit";
  }
  // The base line and its five variants, each differing from it in one argument. A key that left
  // out one of these parts would give a smaller count.
  EXPECT_EQ(cache.Count(), 6u);
}

TEST(TextCacheTest, NothingToDrawMakesNoEntry) {
  TextProbeRenderer renderer;
  TextCache cache;
  EXPECT_EQ(cache.Get(renderer, "", 30, false).texture, 0u);
  EXPECT_EQ(cache.Get(renderer, "12", 0, false).texture, 0u);
  EXPECT_EQ(renderer.created, 0);
  EXPECT_EQ(cache.Count(), 0u);
}

TEST(TextCacheTest, ALineTooLongForOneTextureIsRasterisedSmaller) {
  TextProbeRenderer renderer;
  TextCache cache;
  std::string line;
  // Twenty rounds of ten digits give 200 characters, far too wide at 200 px for one texture.
  for (int i = 0; i < 20; ++i) line += "0123456789";
  const TextTexture texture = cache.Get(renderer, line, 200, false);
  ASSERT_NE(texture.texture, 0u);
  EXPECT_LE(texture.widthPx, TextCache::kMaxTextureSidePx);
  EXPECT_GT(texture.texelScale, 1.0f);
  const float fullWidthPx = static_cast<float>(Font::Get(false).MeasureWidthPx(line, 200));
  // One texel stands for texelScale pixels of the requested size, so the product gives back the
  // full width. The 3% leaves room for a smaller font size not scaling exactly in proportion.
  EXPECT_NEAR(texture.widthPx * texture.texelScale, fullWidthPx, 0.03f * fullWidthPx);
}

TEST(TextCacheTest, ARendererThatGoesTakesItsSharedEntriesWithIt) {
  TextCache& shared = TextCache::Shared();
  shared.Clear();
  TextProbeRenderer kept;
  shared.Get(kept, "7", 20, false);
  {
    TextProbeRenderer gone;
    shared.Get(gone, "7", 20, false);
    shared.Get(gone, "8", 20, false);
    ASSERT_EQ(shared.Count(), 3u);
  }
  // Leaving the block destroys the second renderer, and that alone must take the count from 3 to
  // 1; the test makes no call on the cache in between.
  EXPECT_EQ(shared.Count(), 1u) << "only the live renderer's line is left";
  shared.Clear();
}

TEST(TextCacheTest, ForgettingARendererDropsItsEntriesWithoutCallingIt) {
  TextProbeRenderer gone;
  TextProbeRenderer kept;
  TextCache cache;
  cache.Get(gone, "1", 20, false);
  cache.Get(gone, "2", 20, false);
  const TextureId keptTexture = cache.Get(kept, "1", 20, false).texture;
  cache.ForgetRenderer(&gone);
  EXPECT_EQ(gone.destroyed, 0);
  EXPECT_EQ(cache.Count(), 1u);
  // The Get inside this comparison is a hit, so it leaves the total as it was and the result does
  // not depend on which argument is evaluated first.
  EXPECT_EQ(cache.TotalPixels(), Pixels(cache.Get(kept, "1", 20, false)));
  EXPECT_EQ(cache.Get(kept, "1", 20, false).texture, keptTexture);
  cache.Get(gone, "1", 20, false);
  EXPECT_EQ(gone.created, 3) << "a forgotten renderer's lines are made afresh";

  cache.Clear();
  EXPECT_EQ(cache.Count(), 0u);
  EXPECT_EQ(cache.TotalPixels(), 0);
  EXPECT_TRUE(kept.textures.empty());
  // Three textures were made on this renderer and none destroyed when it was forgotten. Clear
  // frees just the third, the one the cache still had an entry for, which leaves two.
  EXPECT_EQ(gone.textures.size(), 2u) << "only the entry made after forgetting is freed";
}

TEST(TextCacheTest, PastThePixelBoundTheLeastRecentlyUsedGo) {
  TextProbeRenderer renderer;
  // A temporary cache measures one letter, so the cache under test starts empty.
  const std::int64_t onePx = Pixels(TextCache().Get(renderer, "A", 20, false));
  // Room for two and a half letters: A and B fit, and C, being of similar size, goes over and
  // pushes one of them out. This test starts no engine, and the eviction happens within Get
  // itself; under the engine fixture, what the current frame handed out is kept longer.
  TextCache cache(onePx * 2 + onePx / 2);
  const TextureId a = cache.Get(renderer, "A", 20, false).texture;
  const TextureId b = cache.Get(renderer, "B", 20, false).texture;
  // Without this hit A would be the oldest entry, and C would push out A instead of B.
  cache.Get(renderer, "A", 20, false);  // A is now more recent than B
  const TextureId c = cache.Get(renderer, "C", 20, false).texture;
  EXPECT_EQ(cache.Count(), 2u);
  EXPECT_TRUE(renderer.textures.contains(a));
  EXPECT_FALSE(renderer.textures.contains(b));
  EXPECT_TRUE(renderer.textures.contains(c));
  EXPECT_LE(cache.TotalPixels(), onePx * 2 + onePx / 2);

  // One line larger than the whole bound still draws: it stays alone.
  TextCache tiny(1);
  // The entry just made is exempt from the bound, or Get would hand back a texture that has
  // already been freed.
  const TextTexture big = tiny.Get(renderer, "Larger than the bound", 40, false);
  EXPECT_TRUE(renderer.textures.contains(big.texture));
  EXPECT_EQ(tiny.Count(), 1u);
}

// The shared cache is the running engine's: a new engine's never hands out what an earlier
// one made, even on a renderer that stands where the earlier one's stood.
TEST(TextCacheEngineTest, ANewEngineNeverHandsOutTexturesOfAnEarlierEnginesRenderers) {
  std::optional<Engine> engine;
  std::optional<TextProbeRenderer> renderer;  // every renderer here stands at one address
  engine.emplace();
  renderer.emplace();
  const TextureId first = TextCache::Shared().Get(*renderer, "77", 30, false).texture;
  ASSERT_NE(first, 0u);
  // Both old objects are gone before the new pair is built in the same storage. An entry that
  // survived would then match the new renderer by address.
  engine.reset();
  renderer.reset();

  engine.emplace();
  renderer.emplace();
  EXPECT_EQ(TextCache::Shared().Count(), 0u);
  // This one-pixel texture takes the id the old line had. A stale entry would therefore name a
  // live texture with the wrong picture, which a check for a missing texture would not notice.
  const TextureId other = renderer->CreateTexture(PixelImage{1, 1, {255, 0, 0, 255}});
  ASSERT_EQ(other, first) << "the new renderer numbers its textures as the old one did";
  const TextTexture again = TextCache::Shared().Get(*renderer, "77", 30, false);
  // The two are the red pixel made directly above and the line itself.
  EXPECT_EQ(renderer->created, 2) << "the line is made afresh on the new renderer";
  EXPECT_NE(again.texture, other);
  EXPECT_TRUE(renderer->textures.contains(again.texture));
  EXPECT_EQ(TextCache::Shared().Count(), 1u);
  EXPECT_EQ(renderer->destroyed, 0) << "nothing of the old renderer is freed through the new one";
}

class TextCacheFrameTest : public test::EngineFixture {};

TEST_F(TextCacheFrameTest, EntriesUnusedForTheIdleFramesGo) {
  TextProbeRenderer renderer;
  TextCache cache(TextCache::kDefaultMaxPixels, 10);
  const TextureId stale = cache.Get(renderer, "stale", 20, false).texture;
  const TextureId used = cache.Get(renderer, "used", 20, false).texture;
  RunFrames(6);
  // Using the entry restarts its idle count, so at the next Get it is 5 frames old while the other
  // is 11, one more than the limit of 10.
  cache.Get(renderer, "used", 20, false);
  RunFrames(5);
  cache.Get(renderer, "new", 20, false);
  EXPECT_FALSE(renderer.textures.contains(stale)) << "11 frames unused";
  EXPECT_TRUE(renderer.textures.contains(used)) << "5 frames unused";
  EXPECT_EQ(cache.Count(), 2u);
  RunFrames(20);
  // This line has itself been idle for 20 frames. Whether it is kept or made again, it is the sole
  // entry after the Get, so only the count is checked and not its texture id.
  cache.Get(renderer, "new", 20, false);
  EXPECT_FALSE(renderer.textures.contains(used));
  EXPECT_EQ(cache.Count(), 1u);
}

TEST_F(TextCacheFrameTest, WhatAFrameHandedOutOutlivesTheBoundUntilTheNextFrame) {
  TextProbeRenderer renderer;
  // With a bound of one pixel every line is over it, so only the rule about the current frame can
  // keep the three alive together.
  TextCache cache(1);
  const TextureId a = cache.Get(renderer, "A", 20, false).texture;
  const TextureId b = cache.Get(renderer, "B", 20, false).texture;
  const TextureId c = cache.Get(renderer, "C", 20, false).texture;
  EXPECT_EQ(renderer.destroyed, 0) << "a draw of this frame may still hold them";
  RunFrames(1);
  // The request marks C as used in the new frame before anything is evicted, so A and B go and C
  // keeps its texture. Evicting first would free the very texture being asked for.
  cache.Get(renderer, "C", 20, false);
  EXPECT_FALSE(renderer.textures.contains(a));
  EXPECT_FALSE(renderer.textures.contains(b));
  EXPECT_TRUE(renderer.textures.contains(c));
  EXPECT_EQ(cache.Count(), 1u);
}

TEST(TextCacheGlyphTest, NumbersOfOneSizeShareAnAtlasAndEveryKeyPartHasItsOwn) {
  TextProbeRenderer renderer;
  TextProbeRenderer other;
  TextCache cache;
  const GlyphRun first = cache.GetGlyphs(renderer, "123", 30, true, 0);
  ASSERT_TRUE(first);
  EXPECT_EQ(first.widthPx, Font::Get(true).Rasterize("123", 30).width) << "the size of the whole line's picture";
  EXPECT_EQ(first.heightPx, Font::Get(true).Rasterize("123", 30).height);
  // The plus sign was not in the first run, yet the atlas is the same object: new characters join
  // it, and the text is no part of its key.
  EXPECT_EQ(cache.GetGlyphs(renderer, "+321", 30, true, 0).atlas, first.atlas);
  EXPECT_EQ(cache.Count(), 0u) << "no whole line is made";

  const struct {
    const char* name;
    TextProbeRenderer* renderer;
    int sizePx;
    bool bold;
    int outlinePx;
  } variants[] = {
      {"size", &renderer, 31, true, 0},
      {"face", &renderer, 30, false, 0},
      {"outline", &renderer, 30, true, 2},
      {"renderer", &other, 30, true, 0},
  };
  for (const auto& v : variants) {
    const GlyphRun run = cache.GetGlyphs(*v.renderer, "123", v.sizePx, v.bold, v.outlinePx);
    ASSERT_TRUE(run) << v.name;
    EXPECT_NE(run.atlas, first.atlas) << v.name;
    EXPECT_EQ(cache.GetGlyphs(*v.renderer, "9", v.sizePx, v.bold, v.outlinePx).atlas, run.atlas) << v.name;
  }
  // The base atlas and the four variants; asking for "9" in each added none.
  EXPECT_EQ(cache.AtlasCount(), 5u);
  std::int64_t texels = 0;
  // Each request repeats a key used above, so it finds the existing atlas. The sum therefore
  // covers each of the five once and must equal the cache's own total.
  for (const GlyphRun& run : {first, cache.GetGlyphs(renderer, "1", 31, true, 0), cache.GetGlyphs(renderer, "1", 30, false, 0),
                              cache.GetGlyphs(renderer, "1", 30, true, 2), cache.GetGlyphs(other, "1", 30, true, 0)}) {
    texels += run.atlas->Texels();
  }
  EXPECT_EQ(cache.TotalAtlasPixels(), texels);
}

TEST(TextCacheGlyphTest, WordsLongLinesAndHugeSizesGoWhole) {
  TextProbeRenderer renderer;
  TextCache cache;
  const struct {
    const char* name;
    std::string text;
    int sizePx;
  } cases[] = {
      {"Hangul", "레벨 12", 30},
      {"longer than a short text", std::string(TextCache::kMaxGlyphRunBytes + 1, '7'), 30},
      {"a control character", "12\t3", 30},
      {"above the largest size", "12", Font::kMaxSizePx + 1},
      {"empty", "", 30},
      {"no size", "12", 0},
  };
  // An empty run tells the caller that this text has to be drawn as a whole line through Get.
  for (const auto& c : cases) EXPECT_FALSE(cache.GetGlyphs(renderer, c.text, c.sizePx, false)) << c.name;
  // The limit is inclusive and counts bytes: this many sevens still make a run, and one more is
  // refused in the table above.
  EXPECT_TRUE(cache.GetGlyphs(renderer, std::string(TextCache::kMaxGlyphRunBytes, '7'), 30, false)) << "at the limit";
  EXPECT_EQ(renderer.created, 0) << "asking makes no texture";
}

// Draws a run's quads as TextPainter does, one texel a pixel at the origin.
void DrawRun(SoftwareRenderer& target, const GlyphRun& run) {
  std::vector<GlyphQuad> quads;
  // Quads makes the atlas page on the target if needed, fills in the quads and returns the page's
  // texture id.
  const TextureId atlas = run.Quads(target, quads);
  ASSERT_NE(atlas, 0u);
  std::vector<Painter::TexturePart> parts;
  for (const GlyphQuad& quad : quads) {
    const Rect local{quad.linePx.x, static_cast<float>(run.heightPx) - quad.linePx.YMax(), quad.linePx.width,
                     quad.linePx.height};
    parts.push_back({local, quad.uv});
  }
  Painter(target).DrawTextureParts(Affine2D::Identity(), parts, atlas, Color::White());
}

TEST(TextCacheGlyphTest, ARunDrawsThePixelsOfTheWholeLine) {
  const struct {
    const char* text;
    int sizePx;
    bool bold;
    int outlinePx;
  } cases[] = {{"123,456", 36, true, 0}, {"+17", 21, true, 0},  {"12m/300m", 30, false, 0},
               {"HP 87 / 100", 18, false, 0}, {"8", 90, true, 0}, {"2048", 40, true, 3}, {"x3", 55, true, 5}};
  for (const auto& c : cases) {
    const std::string what = std::string(c.text) + " at " + std::to_string(c.sizePx) + " outline " +
                             std::to_string(c.outlinePx);
    TextCache cache;
    const PixelImage whole = Font::Get(c.bold).Rasterize(c.text, c.sizePx, c.outlinePx);
    // Both targets have exactly the size of the line's picture, so one texel falls on one pixel
    // and no scaling blurs the comparison.
    SoftwareRenderer byGlyphs(whole.width, whole.height);
    SoftwareRenderer byLine(whole.width, whole.height);
    byGlyphs.BeginFrame(Color::Black());
    byLine.BeginFrame(Color::Black());
    const GlyphRun run = cache.GetGlyphs(byGlyphs, c.text, c.sizePx, c.bold, c.outlinePx);
    ASSERT_TRUE(run) << what;
    ASSERT_EQ(run.widthPx, whole.width) << what;
    ASSERT_EQ(run.heightPx, whole.height) << what;
    DrawRun(byGlyphs, run);
    Painter(byLine).DrawTexture(Affine2D::Identity(), {0, 0, static_cast<float>(whole.width), static_cast<float>(whole.height)},
                                byLine.CreateTexture(whole), {0, 0, 1, 1}, Color::White());
    const PixelImage a = byGlyphs.ReadPixels(), b = byLine.ReadPixels();
    int differing = 0, largest = 0;
    // The step of 4 visits the red byte of each pixel, which is enough for white drawn on black.
    for (std::size_t i = 0; i < a.rgba.size(); i += 4) {
      const int d = std::abs(a.rgba[i] - b.rgba[i]);
      differing += d > 0 ? 1 : 0;
      largest = std::max(largest, d);
    }
    if (c.outlinePx == 0) {
      EXPECT_EQ(differing, 0) << what;
    } else {
      // Neighbouring outlines overlap: there the line combines them before blending, the
      // glyphs blend one after the other; a few edge pixels differ, slightly.
      EXPECT_LT(differing, whole.width * whole.height / 100) << what;
      EXPECT_LT(largest, 80) << what;
    }
  }
}

TEST(TextCacheGlyphTest, AtlasesPastTheirBoundGoLeastRecentFirstButNotOneARunHolds) {
  TextProbeRenderer renderer;
  TextCache cache(TextCache::kDefaultMaxPixels, TextCache::kDefaultIdleFrames, 1);
  GlyphRun held = cache.GetGlyphs(renderer, "1", 20, false);
  cache.GetGlyphs(renderer, "1", 21, false);
  // The bound of one texel is exceeded again here. The atlas of size 21 goes, since its run was a
  // temporary, while size 20 stays although it is older, because a run still holds it.
  cache.GetGlyphs(renderer, "1", 22, false);
  EXPECT_EQ(cache.AtlasCount(), 2u) << "the one held and the one just made";
  EXPECT_EQ(cache.GetGlyphs(renderer, "2", 20, false).atlas, held.atlas);
  std::vector<GlyphQuad> quads;
  EXPECT_NE(held.Quads(renderer, quads), 0u);
  // Dropping the run makes its atlas evictable, but it goes only with the next GetGlyphs, which
  // leaves the atlas of size 23 alone.
  held = {};
  const GlyphRun last = cache.GetGlyphs(renderer, "1", 23, false);
  EXPECT_EQ(cache.AtlasCount(), 1u);
  EXPECT_EQ(cache.TotalAtlasPixels(), last.atlas->Texels());
  // Size 20 was the one atlas whose Quads was called, so its page was the one texture ever made
  // here.
  EXPECT_TRUE(renderer.textures.empty()) << "the page of the atlas gone is freed";
}

TEST(TextCacheGlyphTest, ARendererGoingTakesItsAtlasesAndAClearFreesThem) {
  TextCache& shared = TextCache::Shared();
  shared.Clear();
  TextProbeRenderer kept;
  std::vector<GlyphQuad> quads;
  // Calling Quads gives this atlas a real page, so that the Clear at the end has a texture to
  // free.
  ASSERT_NE(shared.GetGlyphs(kept, "7", 20, false).Quads(kept, quads), 0u);
  {
    TextProbeRenderer gone;
    shared.GetGlyphs(gone, "7", 20, false);
    shared.GetGlyphs(gone, "7", 30, false);
    ASSERT_EQ(shared.AtlasCount(), 3u);
  }
  EXPECT_EQ(shared.AtlasCount(), 1u);
  EXPECT_EQ(kept.textures.size(), 1u);
  shared.Clear();
  EXPECT_EQ(shared.AtlasCount(), 0u);
  EXPECT_EQ(shared.TotalAtlasPixels(), 0);
  EXPECT_TRUE(kept.textures.empty()) << "the page is freed through its renderer";
}

TEST_F(TextCacheFrameTest, AtlasesUnusedForTheIdleFramesGo) {
  TextProbeRenderer renderer;
  TextCache cache(TextCache::kDefaultMaxPixels, 10);
  std::vector<GlyphQuad> quads;
  cache.GetGlyphs(renderer, "1", 20, false).Quads(renderer, quads);
  cache.GetGlyphs(renderer, "1", 30, false).Quads(renderer, quads);
  RunFrames(6);
  // A different text of the same size counts as use of the atlas, so size 30 is 5 frames old at
  // the last request and size 20 is 11.
  cache.GetGlyphs(renderer, "2", 30, false);
  RunFrames(5);
  cache.GetGlyphs(renderer, "3", 40, false);
  EXPECT_EQ(cache.AtlasCount(), 2u) << "the atlas unused for 11 frames went";
  // The atlas of size 40 has no page because its Quads was never called; the texture left belongs
  // to size 30.
  EXPECT_EQ(renderer.textures.size(), 1u) << "and its page with it";
}

TEST(TextCacheGlyphEngineTest, ANewEngineHasNoneOfTheAtlasesOfTheEarlierOne) {
  std::optional<Engine> engine;
  std::optional<TextProbeRenderer> renderer;
  engine.emplace();
  renderer.emplace();
  std::vector<GlyphQuad> quads;
  // The page is made in the first engine's time so that there is a texture id which could wrongly
  // carry over.
  ASSERT_NE(TextCache::Shared().GetGlyphs(*renderer, "77", 30, false).Quads(*renderer, quads), 0u);
  engine.reset();
  renderer.reset();

  engine.emplace();
  renderer.emplace();
  EXPECT_EQ(TextCache::Shared().AtlasCount(), 0u);
  const GlyphRun again = TextCache::Shared().GetGlyphs(*renderer, "77", 30, false);
  EXPECT_EQ(TextCache::Shared().AtlasCount(), 1u);
  EXPECT_NE(again.Quads(*renderer, quads), 0u) << "the atlas is made afresh on the new renderer";
  EXPECT_EQ(renderer->destroyed, 0) << "nothing of the old renderer is freed through the new one";
}

}  // namespace
}  // namespace deepdrill::platform
