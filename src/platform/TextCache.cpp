#include "platform/TextCache.h"

#include <algorithm>
#include <functional>

#include "platform/Engine.h"
#include "platform/Font.h"
#include "platform/SceneManager.h"
#include "platform/Time.h"

namespace deepdrill::platform {
namespace {

// The engine's frame when one runs; without one nothing ages.
std::int64_t CurrentFrame() { return Engine::CurrentOrNull() != nullptr ? Time::FrameCount() : 0; }

}  // namespace

std::size_t TextCache::KeyHash::operator()(const Key& key) const {
  std::size_t hash = std::hash<std::string>{}(key.text);
  const auto mix = [&hash](std::size_t value) { hash ^= value + 0x9E3779B97F4A7C15ull + (hash << 6) + (hash >> 2); };
  mix(std::hash<const void*>{}(key.renderer));
  mix(static_cast<std::size_t>(key.sizePx));
  mix(static_cast<std::size_t>(key.outlinePx));
  mix(key.bold ? 1u : 0u);
  return hash;
}

TextCache::TextCache(std::int64_t maxPixels, std::int64_t idleFrames)
    : maxPixels_(std::max<std::int64_t>(maxPixels, 0)), idleFrames_(std::max<std::int64_t>(idleFrames, 1)) {}

TextCache::~TextCache() = default;

TextCache& TextCache::Shared() {
  static TextCache cache;
  return cache;
}

TextTexture TextCache::Get(Renderer& renderer, std::string_view line, int sizePx, bool bold, int outlinePx) {
  if (line.empty() || sizePx <= 0) return {};
  outlinePx = std::max(outlinePx, 0);
  ForgetEarlierEngines();
  const std::int64_t frame = CurrentFrame();
  if (frame != lastSweepFrame_) EvictIdle(frame);

  Key key{&renderer, std::string(line), sizePx, outlinePx, bold};
  if (const auto found = index_.find(key); found != index_.end()) {
    const auto entry = found->second;
    entry->lastUsedFrame = frame;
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
  index_.emplace(entries_.front().key, entries_.begin());
  totalPixels_ += static_cast<std::int64_t>(image.width) * image.height;
  EvictOverBound(frame);
  return made;
}

void TextCache::ForgetRenderer(const Renderer* renderer) {
  for (auto it = entries_.begin(); it != entries_.end();) {
    const auto next = std::next(it);
    if (it->key.renderer == renderer) Erase(it, false);
    it = next;
  }
}

void TextCache::Clear() {
  while (!entries_.empty()) Erase(std::prev(entries_.end()), true);
}

void TextCache::ForgetEarlierEngines() {
  if (Engine::CurrentOrNull() == nullptr || !engineAlive_.expired()) return;
  // Renderers of an earlier engine may be gone, and a new one may stand at a gone one's
  // address: their entries are dropped without a call. The engine owns its scene-load
  // listeners and drops them as it goes, so the one holding the token tells, by going,
  // that its engine has gone, even when the next engine stands at the same address.
  auto alive = std::make_shared<char>(0);
  SceneManager::SubscribeSceneLoaded([alive](int) {});
  engineAlive_ = alive;
  entries_.clear();
  index_.clear();
  totalPixels_ = 0;
  lastSweepFrame_ = -1;
}

void TextCache::EvictIdle(std::int64_t frame) {
  lastSweepFrame_ = frame;
  while (!entries_.empty() && frame - entries_.back().lastUsedFrame >= idleFrames_) {
    Erase(std::prev(entries_.end()), true);
  }
  EvictOverBound(frame);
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

void TextCache::Erase(std::list<Entry>::iterator entry, bool freeTexture) {
  if (freeTexture) entry->key.renderer->DestroyTexture(entry->texture.texture);
  totalPixels_ -= static_cast<std::int64_t>(entry->texture.widthPx) * entry->texture.heightPx;
  index_.erase(entry->key);
  entries_.erase(entry);
}

}  // namespace deepdrill::platform
