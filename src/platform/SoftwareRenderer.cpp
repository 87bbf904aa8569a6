// Index
//   [SECTION] Pixel arithmetic   packed RGBA8 lanes, blending, bilinear sampling
//   [SECTION] Spans              the inner loops, one per kind of triangle
//   [SECTION] Triangle setup     edges, attribute planes, rows
//   [SECTION] Renderer interface

#include "platform/SoftwareRenderer.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>

namespace deepdrill::platform {
namespace {

// [SECTION] Pixel arithmetic
//
// A pixel is one 32-bit word with R in the low byte, so on a little-endian machine the
// buffer is already RGBA8 in memory. Two channels at a time share one multiply: R and B
// sit in the lanes of 0x00FF00FF, G and A in the same lanes after a shift by 8.

constexpr int kMaxTextureSide = 16384;
constexpr std::uint32_t kLanes = 0x00FF00FF;

constexpr std::uint32_t Pack(std::uint32_t r, std::uint32_t g, std::uint32_t b, std::uint32_t a) {
  return r | (g << 8) | (b << 16) | (a << 24);
}

// 0..1 to 0..255; NaN reads as 0 so a broken colour cannot reach the integer maths.
std::uint32_t ToByte(float value) {
  const float v = value > 0.0f ? (value < 1.0f ? value : 1.0f) : 0.0f;
  return static_cast<std::uint32_t>(v * 255.0f + 0.5f);
}

// x·y / 255, rounded, for x, y in 0..255.
constexpr std::uint32_t Mul255(std::uint32_t x, std::uint32_t y) {
  const std::uint32_t t = x * y + 128;
  return (t + (t >> 8)) >> 8;
}

// Every channel times f / 255 (f in 0..255), rounded.
inline std::uint32_t ScaleChannels(std::uint32_t p, std::uint32_t f) {
  std::uint32_t rb = (p & kLanes) * f + 0x00800080;
  rb = ((rb + ((rb >> 8) & kLanes)) >> 8) & kLanes;
  std::uint32_t ga = ((p >> 8) & kLanes) * f + 0x00800080;
  ga = (ga + ((ga >> 8) & kLanes)) & ~kLanes;
  return rb | ga;
}

// Channel by channel product / 255 of two packed colours.
inline std::uint32_t MulChannels(std::uint32_t p, std::uint32_t q) {
  return Pack(Mul255(p & 0xFF, q & 0xFF), Mul255((p >> 8) & 0xFF, (q >> 8) & 0xFF),
              Mul255((p >> 16) & 0xFF, (q >> 16) & 0xFF), Mul255(p >> 24, q >> 24));
}

constexpr std::uint32_t Premultiply(std::uint32_t r, std::uint32_t g, std::uint32_t b, std::uint32_t a) {
  return Pack(Mul255(r, a), Mul255(g, a), Mul255(b, a), a);
}

// Source over destination for a premultiplied source; each channel stays within 255
// because a premultiplied channel never exceeds its alpha.
inline std::uint32_t Over(std::uint32_t dst, std::uint32_t src) {
  return src + ScaleChannels(dst, 255 - (src >> 24));
}

// Premultiplied colour added to the destination, which keeps its alpha.
inline std::uint32_t AddOnto(std::uint32_t dst, std::uint32_t src) {
  const std::uint32_t r = std::min<std::uint32_t>(255, (dst & 0xFF) + (src & 0xFF));
  const std::uint32_t g = std::min<std::uint32_t>(255, ((dst >> 8) & 0xFF) + ((src >> 8) & 0xFF));
  const std::uint32_t b = std::min<std::uint32_t>(255, ((dst >> 16) & 0xFF) + ((src >> 16) & 0xFF));
  return Pack(r, g, b, dst >> 24);
}

template <BlendMode kMode>
inline std::uint32_t Blend(std::uint32_t dst, std::uint32_t src) {
  if constexpr (kMode == BlendMode::Alpha) {
    return Over(dst, src);
  } else {
    return AddOnto(dst, src);
  }
}

// a + (b − a)·f / 256 per channel, f in 0..256.
inline std::uint32_t LerpChannels(std::uint32_t a, std::uint32_t b, std::uint32_t f) {
  const std::uint32_t g = 256 - f;
  const std::uint32_t rb = (((a & kLanes) * g + (b & kLanes) * f) >> 8) & kLanes;
  const std::uint32_t ga = (((a >> 8) & kLanes) * g + ((b >> 8) & kLanes) * f) & ~kLanes;
  return rb | ga;
}

// Fixed 16.16 colour channels: the largest value that still reads as 255.
constexpr std::int64_t kFixedMax = (255 << 16) | 0xFFFF;

inline std::int64_t ToFixed(float v) {
  const float limited = v > -30000.0f ? (v < 30000.0f ? v : 30000.0f) : -30000.0f;
  return static_cast<std::int64_t>(limited * 65536.0f);
}

struct TextureView {
  const std::uint32_t* texels;
  int width;
  int height;
};

// Bilinear, clamped to the border texels; u, v in texels with texel centres on integers.
inline std::uint32_t Sample(const TextureView& t, float u, float v) {
  const float x = std::clamp(u, 0.0f, static_cast<float>(t.width - 1));
  const float y = std::clamp(v, 0.0f, static_cast<float>(t.height - 1));
  const int x0 = static_cast<int>(x);
  const int y0 = static_cast<int>(y);
  const auto fx = static_cast<std::uint32_t>((x - static_cast<float>(x0)) * 256.0f);
  const auto fy = static_cast<std::uint32_t>((y - static_cast<float>(y0)) * 256.0f);
  const int x1 = std::min(x0 + 1, t.width - 1);
  const int y1 = std::min(y0 + 1, t.height - 1);
  const std::uint32_t* row0 = t.texels + static_cast<std::ptrdiff_t>(y0) * t.width;
  const std::uint32_t* row1 = t.texels + static_cast<std::ptrdiff_t>(y1) * t.width;
  return LerpChannels(LerpChannels(row0[x0], row0[x1], fx), LerpChannels(row1[x0], row1[x1], fx), fy);
}

// [SECTION] Spans

template <BlendMode kMode>
void SpanConstant(std::uint32_t* px, int count, std::uint32_t src) {
  if constexpr (kMode == BlendMode::Alpha) {
    if ((src >> 24) == 255) {
      std::fill_n(px, count, src);
      return;
    }
    const std::uint32_t inverse = 255 - (src >> 24);
    for (int i = 0; i < count; ++i) px[i] = src + ScaleChannels(px[i], inverse);
  } else {
    for (int i = 0; i < count; ++i) px[i] = AddOnto(px[i], src);
  }
}

// Colour channels in fixed 16.16 at a span's first pixel centre and their step per
// pixel, limited so that every pixel of the span stays within 0..255: float error near a
// triangle's edge can otherwise carry a channel a hair past its corners' range.
struct ColourSteps {
  std::uint32_t value[4];
  std::uint32_t step[4];
};

ColourSteps LimitedSteps(const std::int64_t (&start)[4], const std::int64_t (&step)[4], int count) {
  ColourSteps c{};
  for (int k = 0; k < 4; ++k) {
    const std::int64_t last = start[k] + step[k] * (count - 1);
    if (start[k] >= 0 && start[k] <= kFixedMax && last >= 0 && last <= kFixedMax) {
      c.value[k] = static_cast<std::uint32_t>(start[k]);
      c.step[k] = static_cast<std::uint32_t>(step[k]);
      continue;
    }
    const std::int64_t first = std::clamp<std::int64_t>(start[k], 0, kFixedMax);
    const std::int64_t limitedLast = std::clamp<std::int64_t>(last, 0, kFixedMax);
    c.value[k] = static_cast<std::uint32_t>(first);
    c.step[k] = count > 1 ? static_cast<std::uint32_t>((limitedLast - first) / (count - 1)) : 0;
  }
  return c;
}

// Channel k of pixel i of a span; in range by construction of ColourSteps.
inline std::uint32_t ChannelAt(const ColourSteps& c, int k, int i) {
  return (c.value[k] + static_cast<std::uint32_t>(i) * c.step[k]) >> 16;
}

// The span's single colour when no channel changes along it (a vertical gradient in an
// upright shape), else nothing.
inline std::optional<std::uint32_t> SpanFlatColour(const ColourSteps& c) {
  if ((c.step[0] | c.step[1] | c.step[2] | c.step[3]) != 0) return std::nullopt;
  return Premultiply(c.value[0] >> 16, c.value[1] >> 16, c.value[2] >> 16, c.value[3] >> 16);
}

// Opaque colours need no blending: the loop only writes, and the compiler can widen it.
void SpanShadedOpaque(std::uint32_t* px, int count, const ColourSteps& c) {
  if (const auto flat = SpanFlatColour(c)) {
    std::fill_n(px, count, *flat);
    return;
  }
  std::uint32_t r = c.value[0], g = c.value[1], b = c.value[2];
  for (int i = 0; i < count; ++i) {
    px[i] = (r >> 16) | ((g >> 16) << 8) | ((b >> 16) << 16) | 0xFF000000u;
    r += c.step[0];
    g += c.step[1];
    b += c.step[2];
  }
}

template <BlendMode kMode>
void SpanShaded(std::uint32_t* px, int count, const ColourSteps& c) {
  if (const auto flat = SpanFlatColour(c)) {
    SpanConstant<kMode>(px, count, *flat);
    return;
  }
  for (int i = 0; i < count; ++i) {
    const std::uint32_t a = ChannelAt(c, 3, i);
    if (a == 0) continue;
    px[i] = Blend<kMode>(px[i], Premultiply(ChannelAt(c, 0, i), ChannelAt(c, 1, i), ChannelAt(c, 2, i), a));
  }
}

// kFlatTint: the tint is the same at every pixel (premultipliedTint), so it is not stepped.
template <BlendMode kMode, bool kFlatTint>
void SpanTextured(std::uint32_t* px, int count, const TextureView& texture, float u, float v, float du, float dv,
                  const ColourSteps& c, std::uint32_t premultipliedTint) {
  for (int i = 0; i < count; ++i) {
    const std::uint32_t texel = Sample(texture, u, v);
    u += du;
    v += dv;
    std::uint32_t tint = premultipliedTint;
    if constexpr (!kFlatTint) {
      tint = Premultiply(ChannelAt(c, 0, i), ChannelAt(c, 1, i), ChannelAt(c, 2, i), ChannelAt(c, 3, i));
    }
    if ((texel >> 24) == 0) continue;
    px[i] = Blend<kMode>(px[i], MulChannels(texel, tint));
  }
}

// [SECTION] Triangle setup

// Attributes interpolated across a triangle: r, g, b, a in 0..255, then u, v in texels.
constexpr int kAttributes = 6;

// A triangle edge, always stepped from its upper end so that two triangles sharing it
// compute bit-identical crossings and split the pixels on it without gap or overlap.
struct Edge {
  float x;
  float y;
  float slope;
};

template <class Corner>
Edge MakeEdge(const Corner& upper, const Corner& lower) {
  const float dy = lower.y - upper.y;
  return {upper.x, upper.y, dy > 0.0f ? (lower.x - upper.x) / dy : 0.0f};
}

inline float EdgeX(const Edge& e, float y) { return e.x + (y - e.y) * e.slope; }

// First whole pixel whose centre is at or past coordinate, limited to [lo, hi].
inline int FirstCentreAtOrAfter(float coordinate, int lo, int hi) {
  const float c = std::ceil(coordinate - 0.5f);
  if (!(c > static_cast<float>(lo))) return lo;
  if (c >= static_cast<float>(hi)) return hi;
  return static_cast<int>(c);
}

bool IsFinite(float v) { return std::isfinite(v); }

}  // namespace

// [SECTION] Renderer interface

SoftwareRenderer::SoftwareRenderer(int widthPx, int heightPx)
    : width_(std::max(widthPx, 1)),
      height_(std::max(heightPx, 1)),
      pixels_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), Pack(0, 0, 0, 255)),
      clip_{0, 0, width_, height_} {}

void SoftwareRenderer::BeginFrame(Color clear) {
  clip_ = {0, 0, width_, height_};
  std::fill(pixels_.begin(), pixels_.end(), Pack(ToByte(clear.r), ToByte(clear.g), ToByte(clear.b), ToByte(clear.a)));
}

void SoftwareRenderer::SetClip(std::optional<PixelRect> clip) {
  if (!clip) {
    clip_ = {0, 0, width_, height_};
    return;
  }
  if (clip->width <= 0 || clip->height <= 0) {
    clip_ = {0, 0, 0, 0};
    return;
  }
  // Wide integers: a rectangle far off the picture must not overflow on its way in.
  const std::int64_t left = clip->x;
  const std::int64_t right = left + clip->width;
  const std::int64_t top = static_cast<std::int64_t>(height_) - (static_cast<std::int64_t>(clip->y) + clip->height);
  const std::int64_t bottom = static_cast<std::int64_t>(height_) - clip->y;
  const auto limit = [](std::int64_t v, int hi) { return static_cast<int>(std::clamp<std::int64_t>(v, 0, hi)); };
  clip_ = {limit(left, width_), limit(top, height_), limit(right, width_), limit(bottom, height_)};
  if (clip_.x1 < clip_.x0) clip_.x1 = clip_.x0;
  if (clip_.y1 < clip_.y0) clip_.y1 = clip_.y0;
}

void SoftwareRenderer::DrawTriangles(std::span<const Vertex> vertices, std::span<const std::uint32_t> indices,
                                     TextureId texture, BlendMode mode) {
  const Texture* image = nullptr;
  if (texture != 0) {
    const auto it = textures_.find(texture);
    // A texture already freed draws nothing rather than a flat block where it was.
    if (it == textures_.end()) return;
    image = &it->second;
  }
  if (clip_.x0 >= clip_.x1 || clip_.y0 >= clip_.y1) return;
  // Shapes share most vertices between several triangles: convert each vertex once.
  const float texW = image != nullptr ? static_cast<float>(image->width) : 0.0f;
  const float texH = image != nullptr ? static_cast<float>(image->height) : 0.0f;
  const float pictureHeight = static_cast<float>(height_);
  corners_.resize(vertices.size());
  for (std::size_t i = 0; i < vertices.size(); ++i) {
    const Vertex& v = vertices[i];
    Corner& c = corners_[i];
    c.x = v.positionPx.x;
    c.y = pictureHeight - v.positionPx.y;
    c.attr[0] = static_cast<float>(ToByte(v.color.r));
    c.attr[1] = static_cast<float>(ToByte(v.color.g));
    c.attr[2] = static_cast<float>(ToByte(v.color.b));
    c.attr[3] = static_cast<float>(ToByte(v.color.a));
    c.attr[4] = v.uv.x * texW - 0.5f;
    c.attr[5] = v.uv.y * texH - 0.5f;
    c.valid = IsFinite(c.x) && IsFinite(c.y) && IsFinite(c.attr[4]) && IsFinite(c.attr[5]);
  }
  const std::size_t count = vertices.size();
  for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
    const std::uint32_t a = indices[i], b = indices[i + 1], c = indices[i + 2];
    if (a >= count || b >= count || c >= count) {
      assert(false && "triangle index out of range");
      continue;
    }
    const Corner& ca = corners_[a];
    const Corner& cb = corners_[b];
    const Corner& cc = corners_[c];
    if (ca.valid && cb.valid && cc.valid) DrawTriangle(ca, cb, cc, image, mode);
  }
}

void SoftwareRenderer::DrawTriangle(const Corner& c0, const Corner& c1, const Corner& c2, const Texture* texture,
                                    BlendMode mode) {
  const Corner corners[3] = {c0, c1, c2};
  const bool flatColour = corners[0].attr[0] == corners[1].attr[0] && corners[0].attr[0] == corners[2].attr[0] &&
                          corners[0].attr[1] == corners[1].attr[1] && corners[0].attr[1] == corners[2].attr[1] &&
                          corners[0].attr[2] == corners[1].attr[2] && corners[0].attr[2] == corners[2].attr[2] &&
                          corners[0].attr[3] == corners[1].attr[3] && corners[0].attr[3] == corners[2].attr[3];
  if (flatColour && corners[0].attr[3] == 0.0f) return;

  const Corner* p0 = &corners[0];
  const Corner* p1 = &corners[1];
  const Corner* p2 = &corners[2];
  if (p1->y < p0->y) std::swap(p0, p1);
  if (p2->y < p1->y) std::swap(p1, p2);
  if (p1->y < p0->y) std::swap(p0, p1);

  const float dx1 = p1->x - p0->x, dy1 = p1->y - p0->y;
  const float dx2 = p2->x - p0->x, dy2 = p2->y - p0->y;
  const float det = dx1 * dy2 - dx2 * dy1;
  if (det == 0.0f || !IsFinite(det)) return;

  const int rowBegin = FirstCentreAtOrAfter(p0->y, clip_.y0, clip_.y1);
  const int rowMiddle = FirstCentreAtOrAfter(p1->y, rowBegin, clip_.y1);
  const int rowEnd = FirstCentreAtOrAfter(p2->y, rowMiddle, clip_.y1);
  if (rowBegin >= rowEnd) return;

  const Edge longEdge = MakeEdge(*p0, *p2);
  const Edge upperEdge = MakeEdge(*p0, *p1);
  const Edge lowerEdge = MakeEdge(*p1, *p2);
  // With y down, a positive determinant puts the middle corner right of the long edge.
  const bool longIsLeft = det > 0.0f;

  // Flat colour needs no gradients; without a texture neither do u and v.
  const int interpolated = texture != nullptr ? kAttributes : (flatColour ? 0 : 4);
  float ddx[kAttributes] = {};
  float ddy[kAttributes] = {};
  const float invDet = 1.0f / det;
  for (int k = 0; k < interpolated; ++k) {
    const float d1 = p1->attr[k] - p0->attr[k];
    const float d2 = p2->attr[k] - p0->attr[k];
    ddx[k] = (d1 * dy2 - d2 * dy1) * invDet;
    ddy[k] = (d2 * dx1 - d1 * dx2) * invDet;
    // A sliver too thin for float gradients covers no pixel centre worth drawing.
    if (!IsFinite(ddx[k]) || !IsFinite(ddy[k])) return;
  }
  // A colour change under half a step across the whole picture is rounding noise; as
  // zero it lets the spans of an upright vertical gradient fill with one colour.
  const float unnoticed = 0.5f / static_cast<float>(width_);
  for (int k = 0; k < 4; ++k) {
    if (std::fabs(ddx[k]) < unnoticed) ddx[k] = 0.0f;
  }
  const auto attributeAt = [&](int k, float x, float y) {
    return p0->attr[k] + ddx[k] * (x - p0->x) + ddy[k] * (y - p0->y);
  };
  std::int64_t colourStep[4];
  for (int k = 0; k < 4; ++k) colourStep[k] = ToFixed(ddx[k]);
  const auto colourSteps = [&](float x, float y, int count) {
    std::int64_t start[4];
    for (int k = 0; k < 4; ++k) start[k] = ToFixed(attributeAt(k, x, y));
    return LimitedSteps(start, colourStep, count);
  };

  // Calls span(row pixels, first column, column count, first pixel centre x, centre y)
  // for every row of the triangle inside the clip.
  const auto forEachSpan = [&](auto&& span) {
    for (int row = rowBegin; row < rowEnd; ++row) {
      const float y = static_cast<float>(row) + 0.5f;
      const float xLong = EdgeX(longEdge, y);
      const float xShort = EdgeX(row < rowMiddle ? upperEdge : lowerEdge, y);
      const int first = FirstCentreAtOrAfter(longIsLeft ? xLong : xShort, clip_.x0, clip_.x1);
      const int last = FirstCentreAtOrAfter(longIsLeft ? xShort : xLong, clip_.x0, clip_.x1);
      if (first >= last) continue;
      std::uint32_t* pixels = pixels_.data() + static_cast<std::ptrdiff_t>(row) * width_ + first;
      span(pixels, first, last - first, static_cast<float>(first) + 0.5f, y);
    }
  };

  const bool additive = mode == BlendMode::Additive;
  if (texture != nullptr) {
    const TextureView view{texture->texels.data(), texture->width, texture->height};
    const std::uint32_t flatTint =
        Premultiply(static_cast<std::uint32_t>(p0->attr[0]), static_cast<std::uint32_t>(p0->attr[1]),
                    static_cast<std::uint32_t>(p0->attr[2]), static_cast<std::uint32_t>(p0->attr[3]));
    forEachSpan([&](std::uint32_t* px, int, int n, float x, float y) {
      const float u = attributeAt(4, x, y), v = attributeAt(5, x, y);
      const ColourSteps c = flatColour ? ColourSteps{} : colourSteps(x, y, n);
      if (flatColour) {
        if (additive) {
          SpanTextured<BlendMode::Additive, true>(px, n, view, u, v, ddx[4], ddx[5], c, flatTint);
        } else {
          SpanTextured<BlendMode::Alpha, true>(px, n, view, u, v, ddx[4], ddx[5], c, flatTint);
        }
      } else if (additive) {
        SpanTextured<BlendMode::Additive, false>(px, n, view, u, v, ddx[4], ddx[5], c, 0);
      } else {
        SpanTextured<BlendMode::Alpha, false>(px, n, view, u, v, ddx[4], ddx[5], c, 0);
      }
    });
  } else if (flatColour) {
    const std::uint32_t src =
        Premultiply(static_cast<std::uint32_t>(p0->attr[0]), static_cast<std::uint32_t>(p0->attr[1]),
                    static_cast<std::uint32_t>(p0->attr[2]), static_cast<std::uint32_t>(p0->attr[3]));
    if (additive) {
      forEachSpan([&](std::uint32_t* px, int, int n, float, float) { SpanConstant<BlendMode::Additive>(px, n, src); });
    } else {
      forEachSpan([&](std::uint32_t* px, int, int n, float, float) { SpanConstant<BlendMode::Alpha>(px, n, src); });
    }
  } else {
    // Soft rims are mostly spans of one pixel: those take their colour straight from the
    // plane, without setting up a step.
    const auto pixelColour = [&](float x, float y) {
      std::uint32_t channel[4];
      for (int k = 0; k < 4; ++k) {
        const float v = attributeAt(k, x, y);
        channel[k] = static_cast<std::uint32_t>(v > 0.0f ? (v < 255.0f ? v : 255.0f) : 0.0f);
      }
      return Premultiply(channel[0], channel[1], channel[2], channel[3]);
    };
    const bool opaque = p0->attr[3] == 255.0f && p1->attr[3] == 255.0f && p2->attr[3] == 255.0f;
    if (additive) {
      forEachSpan([&](std::uint32_t* px, int, int n, float x, float y) {
        if (n == 1) {
          *px = AddOnto(*px, pixelColour(x, y));
        } else {
          SpanShaded<BlendMode::Additive>(px, n, colourSteps(x, y, n));
        }
      });
    } else if (opaque) {
      forEachSpan([&](std::uint32_t* px, int, int n, float x, float y) {
        if (n == 1) {
          *px = pixelColour(x, y) | 0xFF000000u;
        } else {
          SpanShadedOpaque(px, n, colourSteps(x, y, n));
        }
      });
    } else {
      forEachSpan([&](std::uint32_t* px, int, int n, float x, float y) {
        if (n == 1) {
          *px = Over(*px, pixelColour(x, y));
        } else {
          SpanShaded<BlendMode::Alpha>(px, n, colourSteps(x, y, n));
        }
      });
    }
  }
}

TextureId SoftwareRenderer::CreateTexture(const PixelImage& image) {
  if (image.width <= 0 || image.height <= 0 || image.width > kMaxTextureSide || image.height > kMaxTextureSide) {
    return 0;
  }
  const std::size_t texelCount = static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height);
  if (image.rgba.size() < texelCount * 4) return 0;
  Texture texture;
  texture.width = image.width;
  texture.height = image.height;
  texture.texels.resize(texelCount);
  const std::uint8_t* in = image.rgba.data();
  for (std::size_t i = 0; i < texelCount; ++i, in += 4) {
    texture.texels[i] = Premultiply(in[0], in[1], in[2], in[3]);
  }
  // Ids are never reused, so a stale id held somewhere cannot draw a newer picture.
  if (nextTexture_ == std::numeric_limits<TextureId>::max()) return 0;
  const TextureId id = nextTexture_++;
  textures_.emplace(id, std::move(texture));
  return id;
}

void SoftwareRenderer::DestroyTexture(TextureId texture) { textures_.erase(texture); }

PixelImage SoftwareRenderer::ReadPixels() {
  PixelImage image;
  image.width = width_;
  image.height = height_;
  image.rgba.resize(pixels_.size() * 4);
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(image.rgba.data(), pixels_.data(), image.rgba.size());
  } else {
    for (std::size_t i = 0; i < pixels_.size(); ++i) {
      for (int k = 0; k < 4; ++k) image.rgba[i * 4 + k] = static_cast<std::uint8_t>(pixels_[i] >> (8 * k));
    }
  }
  return image;
}

std::array<std::uint8_t, 4> SoftwareRenderer::PixelAt(int xPx, int yPx) const {
  if (xPx < 0 || yPx < 0 || xPx >= width_ || yPx >= height_) return {0, 0, 0, 0};
  const std::uint32_t p = pixels_[static_cast<std::size_t>(height_ - 1 - yPx) * width_ + xPx];
  return {static_cast<std::uint8_t>(p), static_cast<std::uint8_t>(p >> 8), static_cast<std::uint8_t>(p >> 16),
          static_cast<std::uint8_t>(p >> 24)};
}

}  // namespace deepdrill::platform
