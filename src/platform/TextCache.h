#pragma once
// TextCache: textures of rasterised text lines, made once and reused frame after frame, so
// hundreds of block numbers cost a lookup each instead of a rasterisation.

#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/Renderer.h"

namespace deepdrill::platform {

/// A cached line texture: white glyphs whose alpha is coverage (tint it when drawing).
struct TextTexture {
  /// 0 when the line shows nothing (empty, blank, no font, the renderer refused).
  TextureId texture = 0;
  int widthPx = 0;
  int heightPx = 0;
  /// On-screen pixels one texel covers: 1, or more when a line too large for one texture
  /// was rasterised smaller.
  float texelScale = 1.0f;
};

/// Line textures keyed by (renderer, text, em pixel size, bold, outline pixels). Entries
/// unused for idleFrames engine frames go; past maxPixels in total the least recently used
/// go, but never one handed out in the running engine frame (without an engine, the one
/// made last), so a texture got stays valid while the frame draws. Main thread only.
/// Textures are freed through their renderer, which forgets itself here when it is
/// destroyed (Renderer's destructor calls ForgetRenderer). The first use in a new engine forgets every
/// entry made before it without calling their renderers, so a renderer made where an
/// unforgotten one stood never gets its textures.
class TextCache {
 public:
  /// Bound on the texels held at once (4 bytes each).
  static constexpr std::int64_t kDefaultMaxPixels = 8 * 1024 * 1024;
  /// Frames an entry may stay unused before it goes (10 s at 60 frames a second).
  static constexpr std::int64_t kDefaultIdleFrames = 600;
  /// Longest texture side made; longer lines are rasterised smaller and stretched.
  static constexpr int kMaxTextureSidePx = 4096;

  explicit TextCache(std::int64_t maxPixels = kDefaultMaxPixels, std::int64_t idleFrames = kDefaultIdleFrames);
  /// Forgets every entry without touching any renderer (they may be gone by then).
  ~TextCache();
  TextCache(const TextCache&) = delete;
  TextCache& operator=(const TextCache&) = delete;

  /// The cache labels and world text draw through.
  static TextCache& Shared();

  /// The texture of one line (no "\n") on renderer, rasterised and made on first use.
  TextTexture Get(Renderer& renderer, std::string_view line, int sizePx, bool bold, int outlinePx = 0);
  /// Drops every entry made on renderer without calling it; its textures go with it. Call
  /// when a renderer is about to go away (or has gone).
  void ForgetRenderer(const Renderer* renderer);
  /// Frees every entry's texture through its renderer and empties the cache.
  void Clear();

  /// Number of entries held.
  std::size_t Count() const { return entries_.size(); }
  /// Texels held by all entries.
  std::int64_t TotalPixels() const { return totalPixels_; }

 private:
  struct Key {
    Renderer* renderer;
    std::string text;
    int sizePx;
    int outlinePx;
    bool bold;
    bool operator==(const Key&) const = default;
  };
  struct KeyHash {
    std::size_t operator()(const Key& key) const;
  };
  struct Entry {
    Key key;
    TextTexture texture;
    std::int64_t lastUsedFrame;
  };

  void ForgetEarlierEngines();
  void EvictIdle(std::int64_t frame);
  void EvictOverBound(std::int64_t frame);
  void Erase(std::list<Entry>::iterator entry, bool freeTexture);

  std::int64_t maxPixels_;
  std::int64_t idleFrames_;
  std::int64_t totalPixels_ = 0;
  std::int64_t lastSweepFrame_ = -1;
  // Expires when the engine the entries were made in goes (see ForgetEarlierEngines).
  std::weak_ptr<void> engineAlive_;
  // Most recently used first.
  std::list<Entry> entries_;
  std::unordered_map<Key, std::list<Entry>::iterator, KeyHash> index_;
};

}  // namespace deepdrill::platform
