#pragma once
// TextCache: the pictures text draws from. Numbers and other short lines of plain
// characters draw glyph by glyph from one atlas per face, size and outline, so a score
// that changes every frame costs no new texture; other lines (words in Hangul, long
// sentences) are rasterised whole once and reused frame after frame. Both are held
// within a bound of texels, the least recently used going first.

#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/Font.h"
#include "platform/GlyphAtlas.h"
#include "platform/Math.h"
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

/// One glyph of a run: where it lies in the line's picture (pixels from its top left, y
/// down) and the part of the atlas texture that shows it (0..1, v down).
struct GlyphQuad {
  Rect linePx;
  Rect uv;
};

/// A line drawn glyph by glyph: the picture TextCache::Get would make of it, as parts of
/// one atlas. Holding a run keeps its atlas from being evicted; hold it only while drawing.
struct GlyphRun {
  /// The line's picture size, as TextTexture's.
  int widthPx = 0;
  int heightPx = 0;
  std::shared_ptr<GlyphAtlas> atlas;
  std::shared_ptr<const GlyphLine> line;

  /// False for a line that goes whole (TextCache::Get).
  explicit operator bool() const { return atlas != nullptr; }
  /// The atlas texture on renderer (made now if glyphs were added since, so ask once every
  /// line of a draw has its run) and the quads of the glyphs with ink; 0 and no quads
  /// when the renderer refuses.
  TextureId Quads(Renderer& renderer, std::vector<GlyphQuad>& quads) const;
};

/// Line textures keyed by (renderer, text, em pixel size, bold, outline pixels). Entries
/// unused for idleFrames engine frames go; past maxPixels in total the least recently used
/// go, but never one handed out in the running engine frame (without an engine, the one
/// made last), so a texture got stays valid while the frame draws. Main thread only.
/// Textures are freed through their renderer, which forgets itself here when it is
/// destroyed (Renderer's destructor calls ForgetRenderer). The first use in a new engine forgets every
/// entry made before it without calling their renderers, so a renderer made where an
/// unforgotten one stood never gets its textures.
///
/// Glyph atlases are keyed by (renderer, em pixel size, bold, outline pixels) and live by
/// the same rules within a bound of their own, except that an atlas a run still holds
/// never goes. Runs (where a line's glyphs lie) are remembered for the most recent lines.
class TextCache {
 public:
  /// Bound on the texels of whole lines held at once (4 bytes each): a screen's words
  /// several times over (a frame of words in Korean in the window holds some 64 Ki). What
  /// one frame uses is kept whatever the bound, so a larger screen only redraws more.
  static constexpr std::int64_t kDefaultMaxPixels = 256 * 1024;
  /// Bound on the texels of glyph atlases held at once (5 bytes each with the atlas's own
  /// copy): the sizes in use (some 160 Ki in a frame of play in the window), and those a
  /// growing number passes through.
  static constexpr std::int64_t kDefaultMaxAtlasPixels = 256 * 1024;
  /// Longest line, in bytes, drawn glyph by glyph: numbers, scores, "+12", "12m/300m".
  static constexpr std::size_t kMaxGlyphRunBytes = 32;
  /// Lines whose glyph places are remembered.
  static constexpr std::size_t kMaxRememberedRuns = 1024;
  /// Frames an entry may stay unused before it goes (1 s at 60 frames a second): the
  /// sizes a text passes through while it grows go soon after.
  static constexpr std::int64_t kDefaultIdleFrames = 60;
  /// Longest texture side made; longer lines are rasterised smaller and stretched.
  static constexpr int kMaxTextureSidePx = 4096;

  explicit TextCache(std::int64_t maxPixels = kDefaultMaxPixels, std::int64_t idleFrames = kDefaultIdleFrames,
                     std::int64_t maxAtlasPixels = kDefaultMaxAtlasPixels);
  /// Forgets every entry without touching any renderer (they may be gone by then).
  ~TextCache();
  TextCache(const TextCache&) = delete;
  TextCache& operator=(const TextCache&) = delete;

  /// The cache labels and world text draw through: the running engine's, made on first use
  /// and gone with it (its renderers' textures are left to them); with no engine running,
  /// one of the process's. Main thread.
  static TextCache& Shared();
  /// ForgetRenderer on the running engine's shared cache and the process's: a renderer that
  /// goes calls it.
  static void ForgetRendererEverywhere(const Renderer* renderer);

  /// The texture of one line (no "\n") on renderer, rasterised and made on first use.
  TextTexture Get(Renderer& renderer, std::string_view line, int sizePx, bool bold, int outlinePx = 0);
  /// The line as glyphs of the atlas for its size on renderer, glyphs added to the atlas
  /// on first use; an empty run for a line that goes whole: anything but printable ASCII,
  /// longer than kMaxGlyphRunBytes, above Font::kMaxSizePx, or that the font cannot lay
  /// out glyph by glyph (then Get draws it).
  GlyphRun GetGlyphs(Renderer& renderer, std::string_view line, int sizePx, bool bold, int outlinePx = 0);
  /// Drops every entry made on renderer without calling it; its textures go with it. Call
  /// when a renderer is about to go away (or has gone).
  void ForgetRenderer(const Renderer* renderer);
  /// Frees every entry's texture through its renderer and empties the cache.
  void Clear();

  /// Number of whole lines held.
  std::size_t Count() const { return entries_.size(); }
  /// Texels held by all whole lines.
  std::int64_t TotalPixels() const { return totalPixels_; }
  /// Number of glyph atlases held.
  std::size_t AtlasCount() const { return atlases_.size(); }
  /// Texels held by all glyph atlases.
  std::int64_t TotalAtlasPixels() const { return totalAtlasPixels_; }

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

  struct AtlasKey {
    Renderer* renderer;
    int sizePx;
    int outlinePx;
    bool bold;
    bool operator==(const AtlasKey&) const = default;
  };
  struct AtlasKeyHash {
    std::size_t operator()(const AtlasKey& key) const;
  };
  struct AtlasEntry {
    AtlasKey key;
    std::shared_ptr<GlyphAtlas> atlas;
    std::int64_t texels;
    std::int64_t lastUsedFrame;
  };
  struct RunKey {
    std::string text;
    int sizePx;
    int outlinePx;
    bool bold;
    bool operator==(const RunKey&) const = default;
  };
  struct RunKeyHash {
    std::size_t operator()(const RunKey& key) const;
  };
  struct RunEntry {
    RunKey key;
    std::shared_ptr<const GlyphLine> line;  // nullptr: the line goes whole
  };

  static TextCache& WithoutEngine();
  void EvictIdle(std::int64_t frame);
  void EvictOverBound(std::int64_t frame);
  void EvictAtlasesOverBound(std::int64_t frame);
  void Erase(std::list<Entry>::iterator entry, bool freeTexture);
  void EraseAtlas(std::list<AtlasEntry>::iterator entry, bool freeTexture);
  std::shared_ptr<const GlyphLine> Run(std::string_view line, int sizePx, bool bold, int outlinePx);

  std::int64_t maxPixels_;
  std::int64_t idleFrames_;
  std::int64_t maxAtlasPixels_;
  std::int64_t totalPixels_ = 0;
  std::int64_t totalAtlasPixels_ = 0;
  std::int64_t lastSweepFrame_ = -1;
  // Most recently used first.
  std::list<Entry> entries_;
  std::unordered_map<Key, std::list<Entry>::iterator, KeyHash> index_;
  // Most recently used first, as the lines.
  std::list<AtlasEntry> atlases_;
  std::unordered_map<AtlasKey, std::list<AtlasEntry>::iterator, AtlasKeyHash> atlasIndex_;
  std::list<RunEntry> runs_;
  std::unordered_map<RunKey, std::list<RunEntry>::iterator, RunKeyHash> runIndex_;
};

}  // namespace deepdrill::platform
