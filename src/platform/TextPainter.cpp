#include "platform/TextPainter.h"

#include <cmath>

#include "platform/Drawable.h"
#include "platform/Font.h"
#include "platform/Painter.h"
#include "platform/TextCache.h"

namespace deepdrill::platform {
namespace {

constexpr float kTinyScale = 1e-6f;
// Below half a pixel of em there is nothing to read.
constexpr float kSmallestEmPx = 0.5f;

// Moves a local rectangle so its lower left corner lands on a whole screen pixel; only
// for maps that neither turn nor mirror, where that keeps texels on pixels.
Rect SnapToPixels(const Affine2D& toScreen, Rect rect) {
  // b and c are the cross terms a turn brings in, and a or d at or below zero means a mirrored or
  // collapsed axis. Past this test both divisors below are positive.
  if (std::fabs(toScreen.b) > kTinyScale || std::fabs(toScreen.c) > kTinyScale || toScreen.a <= kTinyScale ||
      toScreen.d <= kTinyScale) {
    return rect;
  }
  const Vector2 corner = toScreen.Apply({rect.x, rect.y});
  // Rounds on screen, then undoes the map: with a = 2, tx = 0.5 and x = 1 the corner is at 2.5,
  // rounds to 3, and x becomes 1.25, which maps to exactly 3.
  rect.x = (std::round(corner.x) - toScreen.tx) / toScreen.a;
  rect.y = (std::round(corner.y) - toScreen.ty) / toScreen.d;
  return rect;
}

Color Faded(Color color, float alpha) {
  color.a *= alpha;
  return color;
}

// A line's picture: glyphs from an atlas, or a texture of the whole line.
struct LinePicture {
  GlyphRun glyphs;
  TextTexture whole;

  bool Shown() const { return glyphs || whole.texture != 0; }
  // The picture's size in screen pixels.
  float WidthPx() const { return glyphs ? static_cast<float>(glyphs.widthPx) : whole.widthPx * whole.texelScale; }
  float HeightPx() const { return glyphs ? static_cast<float>(glyphs.heightPx) : whole.heightPx * whole.texelScale; }
};

// Draws a line's picture into place (local units), tinted.
void DrawPicture(DrawContext& context, const Affine2D& toScreen, const LinePicture& picture, const Rect& place,
                 Color tint) {
  constexpr Rect kWholeTexture{0.0f, 0.0f, 1.0f, 1.0f};
  if (!picture.glyphs) {
    context.painter.DrawTexture(toScreen, place, picture.whole.texture, kWholeTexture, tint);
    return;
  }
  // Scratch kept between draws: text draws on the main thread only, one line at a time.
  static std::vector<GlyphQuad> quads;
  static std::vector<Painter::TexturePart> parts;
  const TextureId atlas = picture.glyphs.Quads(context.renderer, quads);
  if (atlas == 0 || quads.empty()) return;
  // Picture pixels (from the top left, y down) to place's local units (y up).
  const float unitsX = place.width / static_cast<float>(picture.glyphs.widthPx);
  const float unitsY = place.height / static_cast<float>(picture.glyphs.heightPx);
  parts.clear();
  for (const GlyphQuad& quad : quads) {
    const Rect local{place.x + quad.linePx.x * unitsX, place.YMax() - quad.linePx.YMax() * unitsY,
                     quad.linePx.width * unitsX, quad.linePx.height * unitsY};
    parts.push_back({local, quad.uv});
  }
  context.painter.DrawTextureParts(toScreen, parts, atlas, tint);
}

}  // namespace

std::vector<TextLine> TextPainter::Layout(std::string_view text, float fontSize, bool bold, bool wrap,
                                          float maxWidth) {
  const Font& font = Font::Get(bold);
  // Written as a negated comparison so a NaN size is turned away too.
  if (!font.IsLoaded() || text.empty() || !(fontSize > 0.0f)) return {};
  // At fontSize 2 a reference pixel is 0.02 units, so a run 150 pixels wide measures 3 units.
  const float unitsPerPx = fontSize / static_cast<float>(kReferenceSizePx);
  const TextLayout::Measure measure = [&font, unitsPerPx](std::string_view run) {
    return static_cast<float>(font.MeasureWidthPx(run, kReferenceSizePx)) * unitsPerPx;
  };
  return TextLayout::Break(text, measure, wrap, maxWidth);
}

float TextPainter::LineHeight(float fontSize, bool bold, float lineSpacing) {
  const float heightPx = static_cast<float>(Font::Get(bold).LineHeightPx(kReferenceSizePx));
  return heightPx * fontSize / static_cast<float>(kReferenceSizePx) * lineSpacing;
}

void TextPainter::Draw(DrawContext& context, const Affine2D& toScreen, std::span<const TextLine> lines,
                       const Rect& box, const TextStyle& style) {
  if (lines.empty() || !(style.fontSize > 0.0f)) return;
  const float scaleX = toScreen.ScaleX();
  const float scaleY = toScreen.ScaleY();
  if (scaleX < kTinyScale || scaleY < kTinyScale) return;
  const float emPx = style.fontSize * scaleY;
  if (!(emPx >= kSmallestEmPx)) return;
  const Color fill = Faded(style.color, context.alpha);
  const Color outline = Faded(style.outlineColor, style.color.a * context.alpha);
  if (fill.a <= 0.0f && (style.outlineWidth <= 0.0f || outline.a <= 0.0f)) return;

  const int sizePx = std::max(1, static_cast<int>(std::lround(emPx)));
  const int outlinePx = style.outlineWidth > 0.0f
                            ? std::max(1, static_cast<int>(std::lround(style.outlineWidth * scaleY)))
                            : 0;
  TextCache& cache = TextCache::Shared();
  const auto pictureOf = [&](const std::string& text, int ringPx) {
    LinePicture picture;
    picture.glyphs = cache.GetGlyphs(context.renderer, text, sizePx, style.bold, ringPx);
    if (!picture.glyphs) picture.whole = cache.Get(context.renderer, text, sizePx, style.bold, ringPx);
    return picture;
  };
  std::vector<LinePicture> fills;
  std::vector<float> widths;
  fills.reserve(lines.size());
  widths.reserve(lines.size());
  for (const TextLine& line : lines) {
    fills.push_back(pictureOf(line.text, 0));
    // Aligned by the width drawn at this size, so centring holds to the pixel.
    widths.push_back(fills.back().Shown() ? fills.back().WidthPx() / scaleX : 0.0f);
  }
  const std::vector<Rect> boxes =
      TextLayout::Arrange(widths, LineHeight(style.fontSize, style.bold, style.lineSpacing), style.alignment, box);

  std::vector<Rect> places(lines.size());
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (!fills[i].Shown()) continue;
    const float heightLocal = fills[i].HeightPx() / scaleY;
    const Rect place{boxes[i].x, boxes[i].y + (boxes[i].height - heightLocal) * 0.5f, widths[i], heightLocal};
    places[i] = SnapToPixels(toScreen, place);
  }

  // Every outline first, so a line's outline never covers the fill of the line above.
  if (outlinePx > 0 && outline.a > 0.0f) {
    for (std::size_t i = 0; i < lines.size(); ++i) {
      if (!fills[i].Shown()) continue;
      const LinePicture ring = pictureOf(lines[i].text, outlinePx);
      if (!ring.Shown()) continue;
      // The outlined picture is larger by its outline on every side.
      const float growX = (ring.WidthPx() / scaleX - places[i].width) * 0.5f;
      const float growY = (ring.HeightPx() / scaleY - places[i].height) * 0.5f;
      const Rect around{places[i].x - growX, places[i].y - growY, places[i].width + 2 * growX,
                        places[i].height + 2 * growY};
      DrawPicture(context, toScreen, ring, around, outline);
    }
  }
  if (fill.a <= 0.0f) return;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (fills[i].Shown()) DrawPicture(context, toScreen, fills[i], places[i], fill);
  }
}

}  // namespace deepdrill::platform
