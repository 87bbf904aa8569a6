#include "platform/GlyphAtlas.h"

#include <algorithm>

namespace deepdrill::platform {
namespace {

// A first page holds a few glyphs of a small size: many sizes pass by while a number
// grows or shrinks, each needing only the few glyphs of its number.
constexpr int kFirstWidthPx = 64;
constexpr int kFirstHeightPx = 32;
// Blank texels around each glyph.
constexpr int kBorderPx = 1;

int GrownSide(int side, int needed) {
  while (side < needed) side *= 2;
  return side;
}

}  // namespace

GlyphAtlas::GlyphAtlas(bool bold, int sizePx, int outlinePx) : bold_(bold), sizePx_(sizePx), outlinePx_(outlinePx) {}

bool GlyphAtlas::Add(const GlyphLine& line) {
  for (const PlacedGlyph& glyph : line.glyphs) {
    if (slots_.contains(glyph.codePoint)) continue;
    if (refused_.contains(glyph.codePoint)) return false;
    const std::optional<GlyphPicture> picture = Font::Get(bold_).RasterizeGlyph(glyph.codePoint, sizePx_, outlinePx_);
    if (!picture) {
      refused_.insert(glyph.codePoint);
      return false;
    }
    Slot slot;
    if (picture->width > 0) {
      slot.width = picture->width + 2 * kBorderPx;
      slot.height = picture->height + 2 * kBorderPx;
      if (!Place(slot.width, slot.height, slot.x, slot.y)) {
        refused_.insert(glyph.codePoint);  // the page is full: the line goes whole
        return false;
      }
      slot.offsetXPx = picture->offsetXPx - kBorderPx;
      slot.offsetYPx = picture->offsetYPx - kBorderPx;
      for (int row = 0; row < picture->height; ++row) {
        const auto from = picture->coverage.begin() + static_cast<std::ptrdiff_t>(row) * picture->width;
        std::copy(from, from + picture->width,
                  coverage_.begin() + static_cast<std::ptrdiff_t>(slot.y + kBorderPx + row) * pageWidth_ + slot.x +
                      kBorderPx);
      }
      stale_ = true;
    }
    slots_.emplace(glyph.codePoint, slot);
  }
  return true;
}

const GlyphAtlas::Slot* GlyphAtlas::Find(char32_t codePoint) const {
  const auto found = slots_.find(codePoint);
  return found != slots_.end() ? &found->second : nullptr;
}

bool GlyphAtlas::Place(int width, int height, int& x, int& y) {
  if (width > kMaxSidePx || height > kMaxSidePx) return false;
  if (pageWidth_ == 0) Resize(GrownSide(kFirstWidthPx, width), GrownSide(kFirstHeightPx, height));
  for (;;) {
    // The first row tall enough with room left; glyphs of one size are of like height, so
    // rows stay full.
    for (Shelf& shelf : shelves_) {
      if (shelf.height >= height && shelf.usedWidth + width <= pageWidth_) {
        x = shelf.usedWidth;
        y = shelf.y;
        shelf.usedWidth += width;
        return true;
      }
    }
    const int top = shelves_.empty() ? 0 : shelves_.back().y + shelves_.back().height;
    if (width <= pageWidth_ && top + height <= pageHeight_) {
      shelves_.push_back({top, height, width});
      x = 0;
      y = top;
      return true;
    }
    // Grown on its shorter side, so the page stays near square; a wider page gives every
    // row more room, a taller one room for another row.
    const bool wider = width > pageWidth_ || pageWidth_ <= pageHeight_;
    const int newWidth = wider ? pageWidth_ * 2 : pageWidth_;
    const int newHeight = wider ? pageHeight_ : pageHeight_ * 2;
    if (newWidth > kMaxSidePx || newHeight > kMaxSidePx) return false;
    Resize(newWidth, newHeight);
  }
}

void GlyphAtlas::Resize(int width, int height) {
  // Rows keep their texels where they were, so every slot stays valid.
  std::vector<std::uint8_t> grown(static_cast<std::size_t>(width) * height, 0);
  for (int row = 0; row < pageHeight_; ++row) {
    const auto from = coverage_.begin() + static_cast<std::ptrdiff_t>(row) * pageWidth_;
    std::copy(from, from + pageWidth_, grown.begin() + static_cast<std::ptrdiff_t>(row) * width);
  }
  coverage_ = std::move(grown);
  pageWidth_ = width;
  pageHeight_ = height;
  stale_ = true;
}

TextureId GlyphAtlas::Texture(Renderer& renderer) {
  if (retired_ || pageWidth_ == 0) return 0;
  if (!stale_ && texture_ != 0) return texture_;
  PixelImage image;
  image.width = pageWidth_;
  image.height = pageHeight_;
  image.rgba.resize(coverage_.size() * 4);
  for (std::size_t i = 0; i < coverage_.size(); ++i) {
    image.rgba[i * 4] = 255;
    image.rgba[i * 4 + 1] = 255;
    image.rgba[i * 4 + 2] = 255;
    image.rgba[i * 4 + 3] = coverage_[i];
  }
  // The older page may be smaller: its places would not match the slots any more.
  if (texture_ != 0) renderer.DestroyTexture(texture_);
  texture_ = renderer.CreateTexture(image);
  stale_ = texture_ == 0;
  return texture_;
}

void GlyphAtlas::Retire(Renderer* freeThrough) {
  if (freeThrough != nullptr && texture_ != 0) freeThrough->DestroyTexture(texture_);
  texture_ = 0;
  retired_ = true;
}

}  // namespace deepdrill::platform
