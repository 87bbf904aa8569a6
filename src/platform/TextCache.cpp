/*
 * Keeps drawn text between frames in two ways: Get rasterises a whole line into its own texture,
 * while GetGlyphs places short plain lines as glyphs from an atlas shared by one renderer, size,
 * outline and weight. Lines, atlases and glyph layouts each sit in a list with the most recently
 * used in front, and a hash index holds iterators into it. A lookup in a new frame first sweeps
 * out what has been idle too long; pixel totals then bound what stays. A renderer's entries must
 * be forgotten before its address can be reused.
 */
#include "platform/TextCache.h"

#include <algorithm>
#include <functional>

#include "platform/Engine.h"
#include "platform/Font.h"
#include "platform/Time.h"

namespace deepdrill::platform {
namespace {

// The engine's frame when one runs; without one nothing ages.
std::int64_t CurrentFrame() { return Engine::CurrentOrNull() != nullptr ? Time::FrameCount() : 0; }

// Shifting the running hash makes the order of fields count: under plain XOR, size 2 with outline
// 3 would collide with size 3 with outline 2.
void Mix(std::size_t& hash, std::size_t value) { hash ^= value + 0x9E3779B97F4A7C15ull + (hash << 6) + (hash >> 2); }

// Plain characters, short: what numbers, scores and counters are made of. Their glyphs are
// few per size, while the words of a language are many and mostly stay as they are.
bool GoesByGlyphs(std::string_view line) {
  if (line.size() > TextCache::kMaxGlyphRunBytes) return false;
  // Bytes of multi-byte UTF-8 characters fail here whether char is signed (negative) or unsigned
  // (above 0x7E).
  return std::all_of(line.begin(), line.end(), [](char c) { return c >= 0x20 && c <= 0x7E; });
}

}  // namespace

// Turns the run into target rectangles, in pixels from the line's origin, and source rectangles as
// fractions of the page: a slot at x 64 on a page 256 wide starts at 0.25. The fractions are
// worked out on each call because the page can grow between calls. Returns 0, with no quads, when
// there is nothing to draw from.
TextureId GlyphRun::Quads(Renderer& renderer, std::vector<GlyphQuad>& quads) const {
  quads.clear();
  if (!atlas || !line) return 0;
  const TextureId texture = atlas->Texture(renderer);
  if (texture == 0) return 0;
  const float pageWidth = static_cast<float>(atlas->PageWidthPx());
  const float pageHeight = static_cast<float>(atlas->PageHeightPx());
  for (const PlacedGlyph& glyph : line->glyphs) {
    const GlyphAtlas::Slot* slot = atlas->Find(glyph.codePoint);
    // A glyph without pixels needs no quad; the pen positions already include its advance.
    if (slot == nullptr || slot->width == 0) continue;
    quads.push_back({Rect{static_cast<float>(glyph.penXPx + slot->offsetXPx),
                          static_cast<float>(glyph.penYPx + slot->offsetYPx), static_cast<float>(slot->width),
                          static_cast<float>(slot->height)},
                     Rect{slot->x / pageWidth, slot->y / pageHeight, slot->width / pageWidth,
                          slot->height / pageHeight}});
  }
  return texture;
}

std::size_t TextCache::KeyHash::operator()(const Key& key) const {
  std::size_t hash = std::hash<std::string>{}(key.text);
  Mix(hash, std::hash<const void*>{}(key.renderer));
  Mix(hash, static_cast<std::size_t>(key.sizePx));
  Mix(hash, static_cast<std::size_t>(key.outlinePx));
  Mix(hash, key.bold ? 1u : 0u);
  return hash;
}

std::size_t TextCache::AtlasKeyHash::operator()(const AtlasKey& key) const {
  std::size_t hash = std::hash<const void*>{}(key.renderer);
  Mix(hash, static_cast<std::size_t>(key.sizePx));
  Mix(hash, static_cast<std::size_t>(key.outlinePx));
  Mix(hash, key.bold ? 1u : 0u);
  return hash;
}

// No renderer in this key: a layout holds only positions, so one serves all renderers and survives
// ForgetRenderer and Clear.
std::size_t TextCache::RunKeyHash::operator()(const RunKey& key) const {
  std::size_t hash = std::hash<std::string>{}(key.text);
  Mix(hash, static_cast<std::size_t>(key.sizePx));
  Mix(hash, static_cast<std::size_t>(key.outlinePx));
  Mix(hash, key.bold ? 1u : 0u);
  return hash;
}

// The idle limit is at least 1 because at 0 each sweep would empty the list of lines, even those
// used in the frame before.
TextCache::TextCache(std::int64_t maxPixels, std::int64_t idleFrames, std::int64_t maxAtlasPixels)
    : maxPixels_(std::max<std::int64_t>(maxPixels, 0)),
      idleFrames_(std::max<std::int64_t>(idleFrames, 1)),
      maxAtlasPixels_(std::max<std::int64_t>(maxAtlasPixels, 0)) {}

TextCache::~TextCache() = default;

TextCache& TextCache::Shared() {
  // Each engine draws through a cache of its own: nothing an earlier run made, on renderers
  // that may be gone or stand at the same address, is handed out again.
  if (Engine* engine = Engine::CurrentOrNull()) return engine->FacadeState<TextCache>();
  return WithoutEngine();
}

TextCache& TextCache::WithoutEngine() {
  static TextCache cache;
  return cache;
}

// Both caches are searched, since a renderer may have drawn with and without an engine running.
void TextCache::ForgetRendererEverywhere(const Renderer* renderer) {
  if (Engine::CurrentOrNull() != nullptr) Shared().ForgetRenderer(renderer);
  WithoutEngine().ForgetRenderer(renderer);
}

// The result is a plain handle that does not keep its texture alive, so ask again each frame.
// Failures return an empty result and are not remembered, so a later call tries again.
TextTexture TextCache::Get(Renderer& renderer, std::string_view line, int sizePx, bool bold, int outlinePx) {
  if (line.empty() || sizePx <= 0) return {};
  // Clamped before the key is built, so outlines of -1 and 0 share one entry.
  outlinePx = std::max(outlinePx, 0);
  const std::int64_t frame = CurrentFrame();
  if (frame != lastSweepFrame_) EvictIdle(frame);

  Key key{&renderer, std::string(line), sizePx, outlinePx, bold};
  if (const auto found = index_.find(key); found != index_.end()) {
    const auto entry = found->second;
    entry->lastUsedFrame = frame;
    // Splicing moves the node without invalidating iterators, so the index needs no update.
    if (entry != entries_.begin()) entries_.splice(entries_.begin(), entries_, entry);
    return entry->texture;
  }

  const Font& font = Font::Get(bold);
  if (!font.IsLoaded()) return {};
  // A line too long for one texture is drawn from a smaller rasterisation, stretched.
  int rasterSizePx = std::min(sizePx, Font::kMaxSizePx);
  int rasterOutlinePx = outlinePx;
  const int widthPx = font.MeasureWidthPx(line, rasterSizePx) + 2 * rasterOutlinePx;
  const int heightPx = font.LineHeightPx(rasterSizePx) + 2 * rasterOutlinePx;
  const int longestPx = std::max(widthPx, heightPx);
  if (longestPx > kMaxTextureSidePx) {
    // With a longest side twice the limit, shrink is 0.5: size 48 is rasterised at 24 and handed
    // out with scale 2. The key keeps the requested 48, so the next request still finds it.
    const float shrink = static_cast<float>(kMaxTextureSidePx) / static_cast<float>(longestPx);
    rasterSizePx = std::max(1, static_cast<int>(rasterSizePx * shrink));
    rasterOutlinePx = static_cast<int>(rasterOutlinePx * shrink);
  }
  const PixelImage image = font.Rasterize(line, rasterSizePx, rasterOutlinePx);
  if (image.width <= 0 || image.height <= 0) return {};
  const TextureId texture = renderer.CreateTexture(image);
  if (texture == 0) return {};

  TextTexture made{texture, image.width, image.height, static_cast<float>(sizePx) / static_cast<float>(rasterSizePx)};
  entries_.push_front({std::move(key), made, frame});
  // The key is read back from the stored entry, as the local one has been moved from.
  index_.emplace(entries_.front().key, entries_.begin());
  totalPixels_ += static_cast<std::int64_t>(image.width) * image.height;
  EvictOverBound(frame);
  return made;
}

GlyphRun TextCache::GetGlyphs(Renderer& renderer, std::string_view line, int sizePx, bool bold, int outlinePx) {
  if (line.empty() || sizePx <= 0 || sizePx > Font::kMaxSizePx || !GoesByGlyphs(line)) return {};
  outlinePx = std::max(outlinePx, 0);
  const std::int64_t frame = CurrentFrame();
  if (frame != lastSweepFrame_) EvictIdle(frame);

  std::shared_ptr<const GlyphLine> glyphs = Run(line, sizePx, bold, outlinePx);
  if (!glyphs) return {};
  const AtlasKey key{&renderer, sizePx, outlinePx, bold};
  auto found = atlasIndex_.find(key);
  if (found == atlasIndex_.end()) {
    // Starts at 0 texels; the difference added to the total below then counts the first page in
    // full.
    atlases_.push_front({key, std::make_shared<GlyphAtlas>(bold, sizePx, outlinePx), 0, frame});
    found = atlasIndex_.emplace(key, atlases_.begin()).first;
  } else if (found->second != atlases_.begin()) {
    atlases_.splice(atlases_.begin(), atlases_, found->second);
  }
  AtlasEntry& entry = *found->second;
  entry.lastUsedFrame = frame;
  // If the atlas cannot take the line, the run stays empty but the atlas is kept and its size
  // still counted.
  const bool added = entry.atlas->Add(*glyphs);
  // The page may have grown.
  totalAtlasPixels_ += entry.atlas->Texels() - entry.texels;
  entry.texels = entry.atlas->Texels();
  GlyphRun run;
  // Braces evaluate left to right, so both sizes are read before the pointer is moved. The run
  // shares ownership of atlas and layout, which shields the atlas from eviction while it is held.
  if (added) run = GlyphRun{glyphs->widthPx, glyphs->heightPx, entry.atlas, std::move(glyphs)};
  EvictAtlasesOverBound(frame);
  return run;
}

std::shared_ptr<const GlyphLine> TextCache::Run(std::string_view line, int sizePx, bool bold, int outlinePx) {
  RunKey key{std::string(line), sizePx, outlinePx, bold};
  if (const auto found = runIndex_.find(key); found != runIndex_.end()) {
    if (found->second != runs_.begin()) runs_.splice(runs_.begin(), runs_, found->second);
    return found->second->line;
  }
  std::shared_ptr<const GlyphLine> laid;
  if (std::optional<GlyphLine> glyphs = Font::Get(bold).LayoutGlyphs(line, sizePx, outlinePx)) {
    laid = std::make_shared<const GlyphLine>(std::move(*glyphs));
  }
  // A failed layout is remembered as null too, so the same line is not laid out again on each
  // draw.
  runs_.push_front({std::move(key), laid});
  runIndex_.emplace(runs_.front().key, runs_.begin());
  if (runs_.size() > kMaxRememberedRuns) {
    runIndex_.erase(runs_.back().key);
    runs_.pop_back();
  }
  return laid;
}

// Drops this renderer's entries without calling it: the pointer is only compared, so the renderer
// may already be shutting down.
void TextCache::ForgetRenderer(const Renderer* renderer) {
  for (auto it = entries_.begin(); it != entries_.end();) {
    const auto next = std::next(it);
    if (it->key.renderer == renderer) Erase(it, false);
    it = next;
  }
  for (auto it = atlases_.begin(); it != atlases_.end();) {
    const auto next = std::next(it);
    if (it->key.renderer == renderer) EraseAtlas(it, false);
    it = next;
  }
}

void TextCache::Clear() {
  while (!entries_.empty()) Erase(std::prev(entries_.end()), true);
  while (!atlases_.empty()) EraseAtlas(std::prev(atlases_.end()), true);
}

void TextCache::EvictIdle(std::int64_t frame) {
  lastSweepFrame_ = frame;
  // The tail is the least recently used, so the loop can stop at the first entry still fresh. With
  // a limit of 300, a line last used in frame 100 goes in frame 400.
  while (!entries_.empty() && frame - entries_.back().lastUsedFrame >= idleFrames_) {
    Erase(std::prev(entries_.end()), true);
  }
  EvictOverBound(frame);
  for (auto it = atlases_.begin(); it != atlases_.end();) {
    const auto next = std::next(it);
    // A count of 1 means only this list holds the atlas. A held one is passed over rather than
    // ending the walk, since idle ones may lie ahead of it.
    if (frame - it->lastUsedFrame >= idleFrames_ && it->atlas.use_count() == 1) EraseAtlas(it, true);
    it = next;
  }
  EvictAtlasesOverBound(frame);
}

void TextCache::EvictOverBound(std::int64_t frame) {
  // The entry just made (at the front) stays even when it alone passes the bound; while an
  // engine runs, so does everything handed out this frame, which a draw may still be
  // holding (the next frame's sweep trims the excess).
  const bool framed = Engine::CurrentOrNull() != nullptr;
  // Use order is recency order, so the tail is the least recent entry.
  while (totalPixels_ > maxPixels_ && entries_.size() > 1) {
    const auto oldest = std::prev(entries_.end());
    if (framed && oldest->lastUsedFrame >= frame) break;
    Erase(oldest, true);
  }
}

void TextCache::EvictAtlasesOverBound(std::int64_t frame) {
  // As for lines, and an atlas a run still holds stays too: a draw is using it.
  const bool framed = Engine::CurrentOrNull() != nullptr;
  auto it = atlases_.end();
  while (totalAtlasPixels_ > maxAtlasPixels_ && it != atlases_.begin()) {
    --it;
    if (it == atlases_.begin()) break;
    // Everything further forward was used at least as recently, so the walk can end.
    if (framed && it->lastUsedFrame >= frame) break;
    if (it->atlas.use_count() > 1) continue;
    // Stepping past the node before erasing keeps the iterator valid; the next decrement lands on
    // the neighbour in front of the erased one.
    const auto gone = it++;
    EraseAtlas(gone, true);
  }
}

// Subtracts the texels last recorded for the entry, so the total stays exact. Runs still holding
// the atlas keep the object alive after its entry is gone.
void TextCache::EraseAtlas(std::list<AtlasEntry>::iterator entry, bool freeTexture) {
  entry->atlas->Retire(freeTexture ? entry->key.renderer : nullptr);
  totalAtlasPixels_ -= entry->texels;
  atlasIndex_.erase(entry->key);
  atlases_.erase(entry);
}

// The index goes first because its key is read from the list node, which the last line destroys.
void TextCache::Erase(std::list<Entry>::iterator entry, bool freeTexture) {
  if (freeTexture) entry->key.renderer->DestroyTexture(entry->texture.texture);
  totalPixels_ -= static_cast<std::int64_t>(entry->texture.widthPx) * entry->texture.heightPx;
  index_.erase(entry->key);
  entries_.erase(entry);
}

}  // namespace deepdrill::platform
