// Line textures: reuse, keys, eviction by bound and by idleness, renderers going away.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "EngineFixture.h"
#include "TextProbeRenderer.h"
#include "platform/Engine.h"
#include "platform/Font.h"
#include "platform/TextCache.h"

namespace deepdrill::platform {
namespace {

using test::TextProbeRenderer;

// Widened before the multiplication, so the product is formed in 64 bits and compares directly
// with the cache's TotalPixels and bound.
std::int64_t Pixels(const TextTexture& t) { return static_cast<std::int64_t>(t.widthPx) * t.heightPx; }

// Each variant differs from the first line in exactly one argument, so a key that left that
// argument out would return the first texture and leave the created count unchanged.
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
    // Read from the variant's own renderer, because the last variant draws on the second one,
    // whose count starts at zero.
    const int before = v.renderer->created;
    const TextTexture made = cache.Get(*v.renderer, v.text, v.sizePx, v.bold, v.outlinePx);
    EXPECT_EQ(v.renderer->created, before + 1) << v.name;
    EXPECT_NE(made.texture, 0u) << v.name;
    EXPECT_EQ(cache.Get(*v.renderer, v.text, v.sizePx, v.bold, v.outlinePx).texture, made.texture) << v.name;
    EXPECT_EQ(v.renderer->created, before + 1) << v.name << ": second get is a hit";
  }
  // The first line plus five variants, with both renderers' entries held side by side in one
  // cache.
  EXPECT_EQ(cache.Count(), 6u);
}

// Empty text and a size of zero both give texture id 0, the value that means no texture. The count
// check matters as well: an entry stored for such a line would take up room without ever drawing
// anything.
TEST(TextCacheTest, NothingToDrawMakesNoEntry) {
  TextProbeRenderer renderer;
  TextCache cache;
  EXPECT_EQ(cache.Get(renderer, "", 30, false).texture, 0u);
  EXPECT_EQ(cache.Get(renderer, "12", 0, false).texture, 0u);
  EXPECT_EQ(renderer.created, 0);
  EXPECT_EQ(cache.Count(), 0u);
}

// Two hundred characters at 200 px are far wider than one texture may be. texelScale is then the
// factor from texture pixels back to the asked size: a line rasterised at half size would have
// scale 2. The 3% tolerance allows for glyph widths that don't shrink in exact proportion.
TEST(TextCacheTest, ALineTooLongForOneTextureIsRasterisedSmaller) {
  TextProbeRenderer renderer;
  TextCache cache;
  std::string line;
  for (int i = 0; i < 20; ++i) line += "0123456789";
  const TextTexture texture = cache.Get(renderer, line, 200, false);
  ASSERT_NE(texture.texture, 0u);
  EXPECT_LE(texture.widthPx, TextCache::kMaxTextureSidePx);
  EXPECT_GT(texture.texelScale, 1.0f);
  const float fullWidthPx = static_cast<float>(Font::Get(false).MeasureWidthPx(line, 200));
  EXPECT_NEAR(texture.widthPx * texture.texelScale, fullWidthPx, 0.03f * fullWidthPx);
}

// The shared cache outlives each test, so it is cleared first to make the counts exact and again
// at the end to leave nothing behind. The probe has no cache handling of its own; its two lines
// must go merely because the renderer is destroyed at the end of the inner scope, taking the count
// from 3 to 1.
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
  EXPECT_EQ(shared.Count(), 1u) << "only the live renderer's line is left";
  shared.Clear();
}

// Forgetting is for a renderer that can no longer be called, so its textures are abandoned rather
// than destroyed. The probe called gone stays alive here only so the test can look at it: it makes
// textures 1 and 2, is forgotten, then makes 3. Clear frees 3 alone, which leaves two pictures in
// its map.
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
  // The Get inside the comparison is a hit and adds no pixels, so it doesn't matter which side is
  // evaluated first.
  EXPECT_EQ(cache.TotalPixels(), Pixels(cache.Get(kept, "1", 20, false)));
  EXPECT_EQ(cache.Get(kept, "1", 20, false).texture, keptTexture);
  cache.Get(gone, "1", 20, false);
  EXPECT_EQ(gone.created, 3) << "a forgotten renderer's lines are made afresh";

  cache.Clear();
  EXPECT_EQ(cache.Count(), 0u);
  EXPECT_EQ(cache.TotalPixels(), 0);
  EXPECT_TRUE(kept.textures.empty());
  EXPECT_EQ(gone.textures.size(), 2u) << "only the entry made after forgetting is freed";
}

// The bound is two and a half times the line "A", so two one-letter lines fit and a third doesn't,
// with slack for letters of slightly different width. No engine runs in this test and the eviction
// shows at once; within an engine's frame it waits, as TextCacheFrameTest checks below.
TEST(TextCacheTest, PastThePixelBoundTheLeastRecentlyUsedGo) {
  TextProbeRenderer renderer;
  const std::int64_t onePx = Pixels(TextCache().Get(renderer, "A", 20, false));
  TextCache cache(onePx * 2 + onePx / 2);
  const TextureId a = cache.Get(renderer, "A", 20, false).texture;
  const TextureId b = cache.Get(renderer, "B", 20, false).texture;
  // Without this hit A would be the oldest entry and would go in place of B when C arrives.
  cache.Get(renderer, "A", 20, false);  // A is now more recent than B
  const TextureId c = cache.Get(renderer, "C", 20, false).texture;
  EXPECT_EQ(cache.Count(), 2u);
  EXPECT_TRUE(renderer.textures.contains(a));
  EXPECT_FALSE(renderer.textures.contains(b));
  EXPECT_TRUE(renderer.textures.contains(c));
  EXPECT_LE(cache.TotalPixels(), onePx * 2 + onePx / 2);

  // One line larger than the whole bound still draws: it stays alone.
  TextCache tiny(1);
  const TextTexture big = tiny.Get(renderer, "Larger than the bound", 40, false);
  EXPECT_TRUE(renderer.textures.contains(big.texture));
  EXPECT_EQ(tiny.Count(), 1u);
}

// Emplacing into the same optional puts the second renderer at the first one's address, so a key
// made of the pointer alone would match the stale entry. The cache must also tell the engines
// apart.
TEST(TextCacheEngineTest, ANewEngineNeverHandsOutTexturesOfAnEarlierEnginesRenderers) {
  TextCache cache;
  std::optional<Engine> engine;
  std::optional<TextProbeRenderer> renderer;  // every renderer here stands at one address
  engine.emplace();
  renderer.emplace();
  const TextureId first = cache.Get(*renderer, "77", 30, false).texture;
  ASSERT_NE(first, 0u);
  // Gone with its engine, never forgotten.
  renderer.reset();
  engine.reset();

  engine.emplace();
  renderer.emplace();
  // Takes the id that the stale entry still holds. A wrong hit would then return a valid id
  // showing this red pixel instead of the line, and freeing the stale entry through the new
  // renderer would delete this picture.
  const TextureId other = renderer->CreateTexture(PixelImage{1, 1, {255, 0, 0, 255}});
  ASSERT_EQ(other, first) << "the new renderer numbers its textures as the old one did";
  const TextTexture again = cache.Get(*renderer, "77", 30, false);
  EXPECT_EQ(renderer->created, 2) << "the line is made afresh on the new renderer";
  EXPECT_NE(again.texture, other);
  EXPECT_TRUE(renderer->textures.contains(again.texture));
  EXPECT_EQ(cache.Count(), 1u);
  EXPECT_EQ(renderer->destroyed, 0) << "nothing of the old renderer is freed through the new one";
}

class TextCacheFrameTest : public test::EngineFixture {};

// With a limit of 10 idle frames, "stale" is last used at frame 0 and "used" at frame 6. At frame
// 11 they have been idle for 11 and 5 frames, so only the first goes.
TEST_F(TextCacheFrameTest, EntriesUnusedForTheIdleFramesGo) {
  TextProbeRenderer renderer;
  TextCache cache(TextCache::kDefaultMaxPixels, 10);
  const TextureId stale = cache.Get(renderer, "stale", 20, false).texture;
  const TextureId used = cache.Get(renderer, "used", 20, false).texture;
  RunFrames(6);
  cache.Get(renderer, "used", 20, false);
  RunFrames(5);
  cache.Get(renderer, "new", 20, false);
  EXPECT_FALSE(renderer.textures.contains(stale)) << "11 frames unused";
  EXPECT_TRUE(renderer.textures.contains(used)) << "5 frames unused";
  EXPECT_EQ(cache.Count(), 2u);
  // Now "used" has been idle for 25 frames. "new" has been idle for 20, but it is the line being
  // asked for, so one entry remains either way.
  RunFrames(20);
  cache.Get(renderer, "new", 20, false);
  EXPECT_FALSE(renderer.textures.contains(used));
  EXPECT_EQ(cache.Count(), 1u);
}

// With a bound of one pixel every line is over it, yet all three stay while the frame that handed
// them out lasts. In the next frame only C is asked for, so A and B go, and C stays although it
// alone exceeds the bound.
TEST_F(TextCacheFrameTest, WhatAFrameHandedOutOutlivesTheBoundUntilTheNextFrame) {
  TextProbeRenderer renderer;
  TextCache cache(1);
  const TextureId a = cache.Get(renderer, "A", 20, false).texture;
  const TextureId b = cache.Get(renderer, "B", 20, false).texture;
  const TextureId c = cache.Get(renderer, "C", 20, false).texture;
  EXPECT_EQ(renderer.destroyed, 0) << "a draw of this frame may still hold them";
  RunFrames(1);
  cache.Get(renderer, "C", 20, false);
  EXPECT_FALSE(renderer.textures.contains(a));
  EXPECT_FALSE(renderer.textures.contains(b));
  EXPECT_TRUE(renderer.textures.contains(c));
  EXPECT_EQ(cache.Count(), 1u);
}

}  // namespace
}  // namespace deepdrill::platform
