// Index
//   [SECTION] Pixel arithmetic   packed RGBA8 lanes, blending, bilinear sampling
//   [SECTION] Spans              the inner loops, one per kind of triangle
//   [SECTION] Triangle setup     edges, attribute planes, rows
//   [SECTION] Shape geometry     contours in a shape's frame: coverage, spans along a row
//   [SECTION] Shape rows         a shape's rows as solid runs and edge pixels
//   [SECTION] Renderer interface
//   [SECTION] Triangles          a triangle planned once, then filled by its kind

#include "platform/SoftwareRenderer.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/Affine2D.h"
#include "platform/Shape.h"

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

#if defined(__SSE2__)
// Four pixels at a time, the same arithmetic as above lane by lane (so the same bits):
// a register holds two pixels as eight 16-bit channels.

// x·y / 255, rounded, in every 16-bit lane (x, y in 0..255).
inline __m128i Mul255Lanes(__m128i x, __m128i y) {
  const __m128i t = _mm_add_epi16(_mm_mullo_epi16(x, y), _mm_set1_epi16(128));
  return _mm_srli_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), 8);
}

// Each pixel's alpha in all four of its lanes.
inline __m128i SpreadAlpha(__m128i twoPixels) {
  return _mm_shufflehi_epi16(_mm_shufflelo_epi16(twoPixels, 0xFF), 0xFF);
}

// Over for four premultiplied source pixels, given as their 16-bit channels.
inline __m128i OverLanes(__m128i dst, __m128i srcLo, __m128i srcHi) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i full = _mm_set1_epi16(255);
  const __m128i lo = Mul255Lanes(_mm_unpacklo_epi8(dst, zero), _mm_sub_epi16(full, SpreadAlpha(srcLo)));
  const __m128i hi = Mul255Lanes(_mm_unpackhi_epi8(dst, zero), _mm_sub_epi16(full, SpreadAlpha(srcHi)));
  // No channel carries: a premultiplied channel never exceeds its alpha.
  return _mm_add_epi8(_mm_packus_epi16(srcLo, srcHi), _mm_packus_epi16(lo, hi));
}
#endif

// [SECTION] Spans

template <BlendMode kMode>
void SpanConstant(std::uint32_t* px, int count, std::uint32_t src) {
  if constexpr (kMode == BlendMode::Alpha) {
    if ((src >> 24) == 255) {
      std::fill_n(px, count, src);
      return;
    }
    int i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i source = _mm_set1_epi32(static_cast<int>(src));
    const __m128i sourceLanes = _mm_unpacklo_epi8(source, zero);
    for (; i + 4 <= count; i += 4) {
      auto* at = reinterpret_cast<__m128i*>(px + i);
      _mm_storeu_si128(at, OverLanes(_mm_loadu_si128(at), sourceLanes, sourceLanes));
    }
#endif
    const std::uint32_t inverse = 255 - (src >> 24);
    for (; i < count; ++i) px[i] = src + ScaleChannels(px[i], inverse);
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

// A span whose texel centres fall on its pixel centres (text drawn at its own size): each
// pixel takes one texel as it is, which is what bilinear filtering gives there. kWhiteInk:
// every texel is white at some alpha (rasterised text), so tinting it scales the tint.
// Glyph rows alternate ink and gaps too often to branch on each texel: a group of four
// empty texels is skipped, anything else blended without a test (blending nothing over a
// pixel leaves it as it is).
template <BlendMode kMode, bool kWhiteInk>
void SpanTexelsOneToOne(std::uint32_t* px, const std::uint32_t* texels, int count, std::uint32_t tint) {
  const auto tinted = [tint](std::uint32_t texel) {
    if constexpr (kWhiteInk) {
      return ScaleChannels(tint, texel >> 24);
    } else {
      return MulChannels(texel, tint);
    }
  };
  const auto one = [&](int i) { px[i] = Blend<kMode>(px[i], tinted(texels[i])); };
  int i = 0;
#if defined(__SSE2__)
  if constexpr (kWhiteInk && kMode == BlendMode::Alpha) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i tintLanes = _mm_unpacklo_epi8(_mm_set1_epi32(static_cast<int>(tint)), zero);
    for (; i + 4 <= count; i += 4) {
      const __m128i ink = _mm_loadu_si128(reinterpret_cast<const __m128i*>(texels + i));
      if (_mm_movemask_epi8(_mm_cmpeq_epi32(ink, zero)) == 0xFFFF) continue;
      const __m128i srcLo = Mul255Lanes(tintLanes, SpreadAlpha(_mm_unpacklo_epi8(ink, zero)));
      const __m128i srcHi = Mul255Lanes(tintLanes, SpreadAlpha(_mm_unpackhi_epi8(ink, zero)));
      auto* at = reinterpret_cast<__m128i*>(px + i);
      _mm_storeu_si128(at, OverLanes(_mm_loadu_si128(at), srcLo, srcHi));
    }
  }
#endif
  for (; i + 4 <= count; i += 4) {
    if ((texels[i] | texels[i + 1] | texels[i + 2] | texels[i + 3]) == 0) continue;
    one(i);
    one(i + 1);
    one(i + 2);
    one(i + 3);
  }
  for (; i < count; ++i) one(i);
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

// std::ceil and std::floor for values well within int range, without the library call
// (or long instruction sequence) a plain x86-64 build makes of them: rows and spans take
// several each.
inline int CeilToInt(float x) {
  const int i = static_cast<int>(x);
  return static_cast<float>(i) < x ? i + 1 : i;
}
inline int FloorToInt(float x) {
  const int i = static_cast<int>(x);
  return static_cast<float>(i) > x ? i - 1 : i;
}

// First whole pixel whose centre is at or past coordinate, limited to [lo, hi].
inline int FirstCentreAtOrAfter(float coordinate, int lo, int hi) {
  const float c = coordinate - 0.5f;
  if (!(c > static_cast<float>(lo))) return lo;
  if (c > static_cast<float>(hi - 1)) return hi;
  return CeilToInt(c);
}

bool IsFinite(float v) { return std::isfinite(v); }

// [SECTION] Shape geometry
//
// Rectangles, rounded rectangles and ellipses are filled without triangles: every pixel
// near the edge is covered by how far its centre lies from it (a one-pixel ramp centred
// on the edge, the same soft rim the triangles give), and the pixels between the edges
// are solid runs. A shape lives in its own frame: u and v are screen pixels from its
// centre along two perpendicular unit axes, so turned shapes need nothing special.

// Bounds of a run along a row, as offsets x from the shape's centre; empty when lo > hi.
struct Interval {
  float lo;
  float hi;
  bool Empty() const { return !(lo <= hi); }
};

constexpr float kHuge = std::numeric_limits<float>::max();
constexpr Interval kWhole{-kHuge, kHuge};
constexpr Interval kNothing{kHuge, -kHuge};

Interval Intersect(Interval a, Interval b) { return {std::max(a.lo, b.lo), std::min(a.hi, b.hi)}; }

Interval Hull(Interval a, Interval b) {
  if (a.Empty()) return b;
  if (b.Empty()) return a;
  return {std::min(a.lo, b.lo), std::max(a.hi, b.hi)};
}

// One pixel row in a shape's frame: at offset x from the centre, u = u0 + du·x and
// v = v0 + dv·x, with du² + dv² = 1; the inverse steps are 0 for a step of 0.
struct RowLine {
  float u0;
  float v0;
  float du;
  float dv;
  float invDu;
  float invDv;
};

// Where |w0 + dw·x| <= half.
Interval Slab(float w0, float invDw, float half) {
  if (!(half >= 0.0f)) return kNothing;
  if (invDw == 0.0f) return std::fabs(w0) <= half ? kWhole : kNothing;
  const float a = (-half - w0) * invDw, b = (half - w0) * invDw;
  return a < b ? Interval{a, b} : Interval{b, a};
}

Interval BoxInterval(const RowLine& l, float hx, float hy) {
  return Intersect(Slab(l.u0, l.invDu, hx), Slab(l.v0, l.invDv, hy));
}

// Where the row is within radius of (cu, cv).
Interval DiscInterval(const RowLine& l, float cu, float cv, float radius) {
  const float wu = l.u0 - cu, wv = l.v0 - cv;
  const float b = wu * l.du + wv * l.dv;
  const float disc = b * b - (wu * wu + wv * wv - radius * radius);
  if (!(disc >= 0.0f)) return kNothing;
  const float root = std::sqrt(disc);
  return {-b - root, -b + root};
}

// A rounded box is the union of two crossed boxes and four corner discs; being convex,
// its run along a row is the hull of theirs.
Interval RoundedBoxInterval(const RowLine& l, float hx, float hy, float radius) {
  if (!(hx >= 0.0f && hy >= 0.0f)) return kNothing;
  radius = std::min(radius, std::min(hx, hy));
  if (!(radius > 0.0f)) return BoxInterval(l, hx, hy);
  const float ix = hx - radius, iy = hy - radius;
  // Upright (or quarter-turned) rows cross at most the two corners on their side.
  if (l.dv == 0.0f || l.du == 0.0f) {
    const bool alongU = l.dv == 0.0f;
    const float across = std::fabs(alongU ? l.v0 : l.u0);
    const float along0 = alongU ? l.u0 : l.v0, invStep = alongU ? l.invDu : l.invDv;
    const float straight = alongU ? iy : ix, curved = alongU ? ix : iy;
    if (across <= straight) return Slab(along0, invStep, alongU ? hx : hy);
    const float rise = across - straight;
    if (!(rise <= radius)) return kNothing;
    return Slab(along0, invStep, curved + std::sqrt(std::max(radius * radius - rise * rise, 0.0f)));
  }
  Interval run = Hull(BoxInterval(l, hx, iy), BoxInterval(l, ix, hy));
  for (const float su : {-ix, ix}) {
    for (const float sv : {-iy, iy}) run = Hull(run, DiscInterval(l, su, sv, radius));
  }
  return run;
}

// Where the row is inside the ellipse of semi-axes a, b.
Interval EllipseInterval(const RowLine& l, float a, float b) {
  if (!(a > 0.0f && b > 0.0f)) return kNothing;
  const float ia2 = 1.0f / (a * a), ib2 = 1.0f / (b * b);
  const float qa = l.du * l.du * ia2 + l.dv * l.dv * ib2;
  const float qb = l.u0 * l.du * ia2 + l.v0 * l.dv * ib2;
  const float qc = l.u0 * l.u0 * ia2 + l.v0 * l.v0 * ib2 - 1.0f;
  const float disc = qb * qb - qa * qc;
  if (!(disc >= 0.0f)) return kNothing;
  const float root = std::sqrt(disc);
  return {(-qb - root) / qa, (-qb + root) / qa};
}

// How much of a pixel along one axis a band |w| <= half covers, the pixel's centre at |w|
// = distance: exact for a pixel square against a band, also one thinner than a pixel.
inline float BandCover(float distance, float half) {
  return std::clamp(std::min(half + 0.5f - distance, std::min(2.0f * half, 1.0f)), 0.0f, 1.0f);
}

// The outline of a shape in its frame, with what coverage and runs need of it.
class Contour {
 public:
  static Contour Box(float hx, float hy, float radius) {
    Contour c;
    c.hx_ = hx;
    c.hy_ = hy;
    c.radius_ = std::clamp(radius, 0.0f, std::min(hx, hy));
    // A rounded box thinner than a pixel never covers one whole.
    c.cap_ = std::min(1.0f, 2.0f * hx) * std::min(1.0f, 2.0f * hy);
    return c;
  }
  static Contour Ellipse(float a, float b) {
    Contour c;
    c.ellipse_ = true;
    c.hx_ = a;
    c.hy_ = b;
    c.circle_ = std::fabs(a - b) <= 1e-4f * std::max(a, b);
    c.invA_ = 1.0f / a;
    c.invB_ = 1.0f / b;
    c.cap_ = std::min(1.0f, Mathf::kPi * a * b);
    return c;
  }

  // Share of the pixel centred at (u, v) inside, 0..1.
  float Coverage(float u, float v) const {
    const float au = std::fabs(u), av = std::fabs(v);
    if (!ellipse_) {
      // A sharp box: the product of the two axes' coverage is the exact area when upright.
      if (radius_ <= 0.0f) return BandCover(au, hx_) * BandCover(av, hy_);
      const float qx = au - (hx_ - radius_), qy = av - (hy_ - radius_);
      // Off the corners the distance is the nearer side's, with no root to take.
      const float distance =
          (qx > 0.0f && qy > 0.0f ? std::sqrt(qx * qx + qy * qy) : std::max(qx, qy)) - radius_;
      return std::clamp(0.5f - distance, 0.0f, cap_);
    }
    float distance;
    if (circle_) {
      distance = std::sqrt(u * u + v * v) - hx_;
    } else {
      // Distance to an ellipse to first order: how far out the point is, over how fast
      // that grows; good within the pixel or two where it matters.
      const float x = u * invA_, y = v * invB_;
      const float k0 = std::sqrt(x * x + y * y);
      const float gx = x * invA_, gy = y * invB_;
      const float k1 = std::sqrt(gx * gx + gy * gy);
      distance = k1 > 1e-12f ? k0 * (k0 - 1.0f) / k1 : -std::min(hx_, hy_);
    }
    return std::clamp(0.5f - distance, 0.0f, cap_);
  }

  // The run of pixel centres of a row with any coverage (or a little more).
  Interval Reach(const RowLine& l) const {
    // A sharp box's corner pixels are covered by both axes' shares, out to the corner of
    // the box grown by half a pixel; a rounded one's as far as its distance is under half.
    if (!ellipse_) return RoundedBoxInterval(l, hx_ + 0.5f, hy_ + 0.5f, radius_ > 0.0f ? radius_ + 0.5f : 0.0f);
    // Outside, the first-order distance is at least (k0 − 1)·min(a, b): scaling the
    // ellipse by 1 + 0.5 / min(a, b) holds every point within half a pixel.
    const float grow = 1.0f + 0.5f / std::min(hx_, hy_);
    return EllipseInterval(l, hx_ * grow, hy_ * grow);
  }
  // The run of pixel centres of a row fully covered (or a little less).
  Interval Solid(const RowLine& l) const {
    if (cap_ < 1.0f) return kNothing;
    if (!ellipse_) return RoundedBoxInterval(l, hx_ - 0.5f, hy_ - 0.5f, radius_ - 0.5f);
    const float shrink = 1.0f - 0.5f / std::min(hx_, hy_);
    if (!(shrink > 0.0f)) return kNothing;
    return EllipseInterval(l, hx_ * shrink, hy_ * shrink);
  }
  // How far the contour reaches from the centre, soft rim included, along a unit
  // direction whose frame components are (cu, cv).
  float Extent(float cu, float cv) const {
    if (!ellipse_) return std::fabs(cu) * (hx_ + 0.5f) + std::fabs(cv) * (hy_ + 0.5f);
    const float grow = 1.0f + 0.5f / std::min(hx_, hy_);
    return std::sqrt(cu * cu * hx_ * hx_ + cv * cv * hy_ * hy_) * grow + 1.0f;
  }

  // Rows along u with |v| up to this have the same runs and the same coverage column by
  // column: between the corners, nothing depends on v. Negative for none.
  float StraightLimit() const { return ellipse_ ? -1.0f : hy_ - std::max(radius_, 0.5f); }
  // Along a row along u at |v| = av, coverage is the same as at u = 0 for |u| up to this
  // (the top and bottom edges between the corners).
  float FlatHalfWidth(float av) const {
    if (av >= hy_ + 0.5f) return kHuge;  // nothing covered anywhere along the row
    if (ellipse_) return -1.0f;
    if (radius_ <= 0.0f) return std::fabs(hx_ - 0.5f);
    return hx_ - radius_ + std::min(av - (hy_ - radius_), 0.0f);
  }

 private:
  bool ellipse_ = false;
  bool circle_ = false;
  float hx_ = 0.0f;
  float hy_ = 0.0f;
  float radius_ = 0.0f;
  float cap_ = 1.0f;
  float invA_ = 0.0f;
  float invB_ = 0.0f;
};

// Everything a shape's rows need: its frame on screen, its contours and its colours
// (premultiplied), and the vertical gradient as a function of v.
struct ShapeJob {
  float cx = 0.0f, cy = 0.0f;                            // centre, screen pixels (y up)
  float e1x = 1.0f, e1y = 0.0f, e2x = 0.0f, e2y = 1.0f;  // the frame's unit axes on screen
  Contour outer;
  Contour inner;
  bool hasInner = false;
  std::uint32_t fillBottom = 0;
  std::uint32_t fillTop = 0;
  std::uint32_t outline = 0;
  bool gradient = false;
  // Gradient position t = 0.5 + tPerV·v (0 at the bottom, 1 at the top).
  float tPerV = 0.0f;
};

// [SECTION] Shape rows

// A share 0..1 as a lerp factor 0..256.
inline std::uint32_t Factor256(float t) {
  const float f = t > 0.0f ? (t < 1.0f ? t : 1.0f) : 0.0f;
  return static_cast<std::uint32_t>(f * 256.0f + 0.5f);
}

inline std::uint32_t CoverageByte(float coverage) { return static_cast<std::uint32_t>(coverage * 255.0f + 0.5f); }

// First column whose centre lies at or after x (a picture coordinate), limited to
// [lo, hi]; rows work alike.
inline int ColumnAtOrAfter(float x, int lo, int hi) {
  if (!(x > static_cast<float>(lo) + 0.5f)) return lo;
  if (!(x <= static_cast<float>(hi) - 0.5f)) return hi;
  return CeilToInt(x - 0.5f);
}
// One past the last column whose centre lies at or before x, limited to [lo, hi].
inline int ColumnAfter(float x, int lo, int hi) {
  if (!(x >= static_cast<float>(lo) + 0.5f)) return lo;
  if (!(x < static_cast<float>(hi) - 0.5f)) return hi;
  return FloorToInt(x - 0.5f) + 1;
}

// Float error in a run's ends: solid runs give it up, reaching runs take it in.
constexpr float kRunSlack = 1e-3f;

// Columns [begin, end) of a row.
struct ColumnRun {
  int begin = 0;
  int end = 0;
};

// A row's columns by kind, left to right: outer edge, outline, inner edge, fill, inner
// edge, outline, outer edge (reach.begin <= core.begin <= a <= b <= c <= d <= core.end
// <= reach.end). Without an outline, [core.begin, core.end) is all fill.
struct RowPlan {
  ColumnRun reach;
  ColumnRun core;
  ColumnRun innerReach;
  int a = 0, b = 0, c = 0, d = 0;
};

// Paints a shape's rows. EdgeList holds the edge pixels of a straight row: column, cover
// (outer coverage 0..255) and inner (inner coverage as a lerp factor 0..256 from the
// outline to the fill).
template <BlendMode kMode, class EdgeList>
class ShapeRows {
 public:
  ShapeRows(const ShapeJob& job, std::uint32_t* pixels, int width, int height, int x0, int x1, EdgeList& straight)
      : job_(job), pixels_(pixels), width_(width), height_(static_cast<float>(height)), x0_(x0), x1_(x1),
        upright_(job.e1y == 0.0f && job.e2x == 0.0f), rowsFlat_(!job.gradient || job.e2x == 0.0f),
        straightLimit_(upright_ ? std::min(job.outer.StraightLimit(),
                                           job.hasInner ? job.inner.StraightLimit() : kHuge)
                                : -1.0f),
        straight_(straight) {
    straight_.clear();
  }

  void Paint(int y0, int y1) {
    // The vertical reach of the shape (rim included) limits the rows visited.
    const float reachY = job_.outer.Extent(job_.e1y, job_.e2y);
    const int rowBegin = ColumnAtOrAfter(height_ - (job_.cy + reachY), y0, y1);
    const int rowEnd = ColumnAfter(height_ - (job_.cy - reachY), rowBegin, y1);
    bool straightReady = false;
    RowPlan straightPlan;
    for (int row = rowBegin; row < rowEnd; ++row) {
      const float dy = height_ - (static_cast<float>(row) + 0.5f) - job_.cy;
      line_ = {job_.e1y * dy, job_.e2y * dy, job_.e1x, job_.e2x, InverseStep(job_.e1x), InverseStep(job_.e2x)};
      rowPixels_ = pixels_ + static_cast<std::ptrdiff_t>(row) * width_;
      rowFill_ = job_.fillBottom;
      if (job_.gradient && rowsFlat_) {
        rowFill_ = LerpChannels(job_.fillBottom, job_.fillTop, Factor256(0.5f + job_.tPerV * line_.v0));
      }
      // Between the corners of an upright shape every row repeats the same columns and
      // the same edge coverage: they are worked out once.
      if (std::fabs(line_.v0) <= straightLimit_) {
        if (!straightReady) {
          straightPlan = Plan();
          RecordStraightEdges(straightPlan);
          straightReady = true;
        }
        PaintStraight(straightPlan);
        continue;
      }
      PaintRow(Plan());
    }
  }

 private:
  static float InverseStep(float step) { return std::fabs(step) < 1e-7f ? 0.0f : 1.0f / step; }

  ColumnRun Columns(Interval run, float slack) const {
    if (run.Empty()) return {x1_, x1_};
    const int begin = ColumnAtOrAfter(job_.cx + run.lo + slack, x0_, x1_);
    return {begin, ColumnAfter(job_.cx + run.hi - slack, begin, x1_)};
  }

  RowPlan Plan() const {
    RowPlan p;
    p.reach = Columns(job_.outer.Reach(line_), -kRunSlack);
    if (p.reach.begin >= p.reach.end) {
      // A row wholly beside the clip: every run must be empty where the reach is, or the
      // edge runs (core.end to reach.end) would stretch from column 0 up to the clip.
      const int at = p.reach.begin;
      p.reach = p.core = p.innerReach = {at, at};
      p.a = p.b = p.c = p.d = at;
      return p;
    }
    p.core = Columns(job_.outer.Solid(line_), kRunSlack);
    p.core.begin = std::clamp(p.core.begin, p.reach.begin, p.reach.end);
    p.core.end = std::clamp(p.core.end, p.core.begin, p.reach.end);
    if (p.core.begin >= p.core.end) p.core = {p.reach.end, p.reach.end};
    p.a = p.b = p.c = p.d = p.core.end;
    if (!job_.hasInner) {
      p.a = p.b = p.core.begin;
      return p;
    }
    p.innerReach = Columns(job_.inner.Reach(line_), -kRunSlack);
    if (p.innerReach.begin >= p.innerReach.end) return p;
    p.a = std::clamp(p.innerReach.begin, p.core.begin, p.core.end);
    p.d = std::clamp(p.innerReach.end, p.a, p.core.end);
    const ColumnRun innerCore = Columns(job_.inner.Solid(line_), kRunSlack);
    p.b = p.c = p.d;
    if (innerCore.begin < innerCore.end) {
      p.b = std::clamp(innerCore.begin, p.a, p.d);
      p.c = std::clamp(innerCore.end, p.b, p.d);
    }
    return p;
  }

  float XAt(int column) const { return static_cast<float>(column) + 0.5f - job_.cx; }

  std::uint32_t FillAt(float x) const {
    if (rowsFlat_) return rowFill_;
    return LerpChannels(job_.fillBottom, job_.fillTop, Factor256(0.5f + job_.tPerV * (line_.v0 + line_.dv * x)));
  }

  // The colour of a pixel covered by cover (0..255) of the outer contour and inner (0..256)
  // of the inner one.
  std::uint32_t Colour(std::uint32_t fill, std::uint32_t cover, std::uint32_t inner) const {
    std::uint32_t colour = job_.hasInner ? LerpChannels(job_.outline, fill, inner) : fill;
    return cover < 255 ? ScaleChannels(colour, cover) : colour;
  }

  void Solid(int begin, int end, bool fill) {
    if (begin >= end) return;
    if (!fill || rowsFlat_) {
      SpanConstant<kMode>(rowPixels_ + begin, end - begin, fill ? rowFill_ : job_.outline);
      return;
    }
    for (int column = begin; column < end; ++column) {
      rowPixels_[column] = Blend<kMode>(rowPixels_[column], FillAt(XAt(column)));
    }
  }

  // Edge pixels one by one; outerEdge: outside the outer contour's solid run, so the outer
  // coverage counts (else it is whole and only the inner one does).
  void EdgeByPixel(int begin, int end, bool outerEdge) {
    const bool innerCounts = job_.hasInner && begin < plan_->innerReach.end && plan_->innerReach.begin < end;
    for (int column = begin; column < end; ++column) {
      const float x = XAt(column);
      const float u = line_.u0 + line_.du * x, v = line_.v0 + line_.dv * x;
      const std::uint32_t cover = outerEdge ? CoverageByte(job_.outer.Coverage(u, v)) : 255;
      if (cover == 0) continue;
      const std::uint32_t inner = innerCounts ? Factor256(job_.inner.Coverage(u, v)) : 0;
      rowPixels_[column] = Blend<kMode>(rowPixels_[column], Colour(FillAt(x), cover, inner));
    }
  }

  // Edge pixels, the stretch of an upright row where coverage does not change along it
  // (top and bottom edges) as one run.
  void Edge(int begin, int end, bool outerEdge) {
    if (begin >= end) return;
    if (upright_ && rowsFlat_) {
      const float av = std::fabs(line_.v0);
      float flat = job_.outer.FlatHalfWidth(av);
      if (job_.hasInner) flat = std::min(flat, job_.inner.FlatHalfWidth(av));
      const ColumnRun run = flat >= 0.0f ? Columns({-flat, flat}, kRunSlack) : ColumnRun{x1_, x1_};
      const int f0 = std::clamp(run.begin, begin, end), f1 = std::clamp(run.end, f0, end);
      if (f1 - f0 > 1) {
        EdgeByPixel(begin, f0, outerEdge);
        const std::uint32_t cover = outerEdge ? CoverageByte(job_.outer.Coverage(0.0f, line_.v0)) : 255;
        const std::uint32_t inner = job_.hasInner ? Factor256(job_.inner.Coverage(0.0f, line_.v0)) : 0;
        if (cover > 0) SpanConstant<kMode>(rowPixels_ + f0, f1 - f0, Colour(rowFill_, cover, inner));
        EdgeByPixel(f1, end, outerEdge);
        return;
      }
    }
    EdgeByPixel(begin, end, outerEdge);
  }

  void PaintRow(const RowPlan& p) {
    if (p.reach.begin >= p.reach.end) return;
    plan_ = &p;
    Edge(p.reach.begin, p.core.begin, true);
    Solid(p.core.begin, p.a, false);
    Edge(p.a, p.b, false);
    Solid(p.b, p.c, true);
    Edge(p.c, p.d, false);
    Solid(p.d, p.core.end, false);
    Edge(p.core.end, p.reach.end, true);
  }

  void RecordStraightEdges(const RowPlan& p) {
    plan_ = &p;
    if (p.reach.begin >= p.reach.end) return;
    const auto record = [&](int begin, int end, bool outerEdge) {
      for (int column = begin; column < end; ++column) {
        const float u = line_.u0 + line_.du * XAt(column);
        const std::uint32_t cover = outerEdge ? CoverageByte(job_.outer.Coverage(u, 0.0f)) : 255;
        const std::uint32_t inner = job_.hasInner ? Factor256(job_.inner.Coverage(u, 0.0f)) : 0;
        if (cover > 0) straight_.push_back({column, cover, inner});
      }
    };
    record(p.reach.begin, p.core.begin, true);
    record(p.a, p.b, false);
    record(p.c, p.d, false);
    record(p.core.end, p.reach.end, true);
  }

  void PaintStraight(const RowPlan& p) {
    Solid(p.core.begin, p.a, false);
    Solid(p.b, p.c, true);
    Solid(p.d, p.core.end, false);
    for (const auto& e : straight_) {
      rowPixels_[e.column] = Blend<kMode>(rowPixels_[e.column], Colour(rowFill_, e.cover, e.inner));
    }
  }

  const ShapeJob& job_;
  std::uint32_t* pixels_;
  int width_;
  float height_;
  int x0_;
  int x1_;
  bool upright_;
  bool rowsFlat_;
  float straightLimit_;
  EdgeList& straight_;
  RowLine line_{};
  std::uint32_t* rowPixels_ = nullptr;
  std::uint32_t rowFill_ = 0;
  const RowPlan* plan_ = nullptr;
};

}  // namespace

// [SECTION] Renderer interface

SoftwareRenderer::SoftwareRenderer(int widthPx, int heightPx)
    : width_(std::max(widthPx, 1)),
      height_(std::max(heightPx, 1)),
      pixels_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), Pack(0, 0, 0, 255)),
      clip_{0, 0, width_, height_} {}

void SoftwareRenderer::Resize(int widthPx, int heightPx) {
  width_ = std::max(widthPx, 1);
  height_ = std::max(heightPx, 1);
  pixels_.assign(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), Pack(0, 0, 0, 255));
  clip_ = {0, 0, width_, height_};
}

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
    // Text glyphs come as upright quads of texels laid one to one on whole pixels: copied
    // row by row, they skip the two triangles' setup and draw the same pixels.
    if (image != nullptr && i + 5 < indices.size() && BlitQuad(indices.subspan(i, 6), *image, mode)) {
      i += 3;
      continue;
    }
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

bool SoftwareRenderer::BlitQuad(std::span<const std::uint32_t> six, const Texture& texture, BlendMode mode) {
  // Two triangles a b c, a c d over one rectangle, each side upright.
  const std::size_t count = corners_.size();
  if (six[3] != six[0] || six[4] != six[2]) return false;
  for (const std::uint32_t index : six) {
    if (index >= count) return false;
  }
  const Corner& a = corners_[six[0]];
  const Corner& b = corners_[six[1]];
  const Corner& c = corners_[six[2]];
  const Corner& d = corners_[six[5]];
  if (!a.valid || !b.valid || !c.valid || !d.valid) return false;
  for (int k = 0; k < 4; ++k) {
    if (a.attr[k] != b.attr[k] || a.attr[k] != c.attr[k] || a.attr[k] != d.attr[k]) return false;
  }
  // a b along x then b c along y, or a b along y then b c along x; u follows x, v follows y.
  const bool alongX = a.y == b.y && b.x == c.x && c.y == d.y && d.x == a.x;
  const bool alongY = a.x == b.x && b.y == c.y && c.x == d.x && d.y == a.y;
  if (!alongX && !alongY) return false;
  const Corner& left = a.x < c.x ? a : c;
  const Corner& right = a.x < c.x ? c : a;
  const Corner& top = a.y < c.y ? a : c;
  const Corner& bottom = a.y < c.y ? c : a;
  const Corner& xNeighbour = alongX ? b : d;  // shares a's y, the other x
  const Corner& yNeighbour = alongX ? d : b;  // shares a's x, the other y
  if (xNeighbour.attr[5] != a.attr[5] || yNeighbour.attr[4] != a.attr[4]) return false;
  const float widthPx = right.x - left.x, heightPx = bottom.y - top.y;
  if (!(widthPx > 0.0f) || !(heightPx > 0.0f)) return false;
  const float uStep = (right.attr[4] - left.attr[4]) / widthPx;
  const float vStep = (bottom.attr[5] - top.attr[5]) / heightPx;
  if (std::fabs(uStep - 1.0f) >= 1e-4f || std::fabs(vStep - 1.0f) >= 1e-4f) return false;

  const int column0 = FirstCentreAtOrAfter(left.x, clip_.x0, clip_.x1);
  const int column1 = FirstCentreAtOrAfter(right.x, column0, clip_.x1);
  const int row0 = FirstCentreAtOrAfter(top.y, clip_.y0, clip_.y1);
  const int row1 = FirstCentreAtOrAfter(bottom.y, row0, clip_.y1);
  if (column0 >= column1 || row0 >= row1) return true;  // nothing of it inside the clip
  // Texel centres on pixel centres, as the triangles' one-to-one spans require.
  const float u = left.attr[4] + (static_cast<float>(column0) + 0.5f - left.x) * uStep;
  const float v = top.attr[5] + (static_cast<float>(row0) + 0.5f - top.y) * vStep;
  const float ui = std::round(u), vi = std::round(v);
  constexpr float kExact = 1.0f / 256.0f;
  if (std::fabs(u - ui) >= kExact || std::fabs(v - vi) >= kExact) return false;
  const int texColumn0 = static_cast<int>(ui), texRow0 = static_cast<int>(vi);
  const int n = column1 - column0;
  if (texColumn0 < 0 || texRow0 < 0 || texColumn0 + n > texture.width || texRow0 + (row1 - row0) > texture.height) {
    return false;
  }
  const std::uint32_t tint = Premultiply(static_cast<std::uint32_t>(a.attr[0]), static_cast<std::uint32_t>(a.attr[1]),
                                         static_cast<std::uint32_t>(a.attr[2]), static_cast<std::uint32_t>(a.attr[3]));
  if (tint == 0) return true;
  for (int row = row0; row < row1; ++row) {
    const int texelRow = texRow0 + (row - row0);
    const int from = std::max(0, texture.rowInk[static_cast<std::size_t>(texelRow)].first - texColumn0);
    const int to = std::min(n, texture.rowInk[static_cast<std::size_t>(texelRow)].second - texColumn0);
    if (from >= to) continue;
    std::uint32_t* px = pixels_.data() + static_cast<std::ptrdiff_t>(row) * width_ + column0 + from;
    const std::uint32_t* texels =
        texture.texels.data() + static_cast<std::ptrdiff_t>(texelRow) * texture.width + texColumn0 + from;
    const bool additive = mode == BlendMode::Additive;
    if (texture.whiteInk) {
      if (additive) {
        SpanTexelsOneToOne<BlendMode::Additive, true>(px, texels, to - from, tint);
      } else {
        SpanTexelsOneToOne<BlendMode::Alpha, true>(px, texels, to - from, tint);
      }
    } else if (additive) {
      SpanTexelsOneToOne<BlendMode::Additive, false>(px, texels, to - from, tint);
    } else {
      SpanTexelsOneToOne<BlendMode::Alpha, false>(px, texels, to - from, tint);
    }
  }
  return true;
}

void SoftwareRenderer::FillShape(const Affine2D& toScreen, const Rect& localRect, const ShapeStyle& style,
                                 float alpha) {
  if (!FillShapeByCoverage(toScreen, localRect, style, alpha)) Renderer::FillShape(toScreen, localRect, style, alpha);
}

bool SoftwareRenderer::FillShapeByCoverage(const Affine2D& toScreen, const Rect& localRect, const ShapeStyle& style,
                                           float alpha) {
  if (style.kind == ShapeKind::Polygon) return false;
  Rect r = localRect;
  if (r.width < 0.0f) r = {r.x + r.width, r.y, -r.width, r.height};
  if (r.height < 0.0f) r = {r.x, r.y + r.height, r.width, -r.height};
  if (!(r.width > 0.0f && r.height > 0.0f && alpha > 0.0f)) return true;
  const float scaleX = toScreen.ScaleX(), scaleY = toScreen.ScaleY();
  const Vector2 centre = toScreen.Apply(r.Center());
  if (!(IsFinite(scaleX) && IsFinite(scaleY) && IsFinite(centre.x) && IsFinite(centre.y) && IsFinite(r.x) &&
        IsFinite(r.y) && IsFinite(r.width) && IsFinite(r.height))) {
    return true;
  }
  // Shapes thinner than this on screen leave no visible trace.
  if (!(r.width * scaleX * r.height * scaleY >= 1e-6f)) return true;
  // A frame needs the local axes square to each other on screen; a sheared shape, and a
  // rounded one stretched unevenly (its corners turn elliptic), go through triangles.
  const float dot = toScreen.a * toScreen.c + toScreen.b * toScreen.d;
  if (std::fabs(dot) > 1e-4f * scaleX * scaleY) return false;
  const float shortSide = std::min(r.width, r.height);
  const float cornerRadius =
      style.kind == ShapeKind::RoundedRectangle ? std::clamp(style.cornerRadius, 0.0f, shortSide * 0.5f) : 0.0f;
  if (cornerRadius > 0.0f && std::fabs(scaleX - scaleY) > 1e-3f * std::max(scaleX, scaleY)) return false;
  if (clip_.x0 >= clip_.x1 || clip_.y0 >= clip_.y1) return true;

  ShapeJob job;
  job.cx = centre.x;
  job.cy = centre.y;
  job.e1x = toScreen.a / scaleX;
  job.e1y = toScreen.b / scaleX;
  job.e2x = toScreen.c / scaleY;
  job.e2y = toScreen.d / scaleY;
  const float hx = 0.5f * r.width * scaleX, hy = 0.5f * r.height * scaleY;
  const bool ellipse = style.kind == ShapeKind::Circle;
  job.outer = ellipse ? Contour::Ellipse(hx, hy) : Contour::Box(hx, hy, cornerRadius * scaleX);

  const float outlineWidth = style.outlineWidth > 0.0f ? style.outlineWidth : 0.0f;
  // An outline as wide as half the shape leaves no hole: the shape is all outline.
  const bool allOutline = outlineWidth > 0.0f && !(2.0f * outlineWidth < shortSide);
  job.hasInner = outlineWidth > 0.0f && !allOutline;
  if (job.hasInner) {
    const float ix = hx - outlineWidth * scaleX, iy = hy - outlineWidth * scaleY;
    job.inner = ellipse ? Contour::Ellipse(ix, iy)
                        : Contour::Box(ix, iy, std::max(cornerRadius - outlineWidth, 0.0f) * scaleX);
  }
  const auto premultiplied = [alpha](Color c) {
    return Premultiply(ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a * alpha));
  };
  job.outline = premultiplied(style.outline);
  job.fillBottom = allOutline ? job.outline : premultiplied(style.fill);
  job.gradient = style.gradient && !allOutline;
  job.fillTop = job.gradient ? premultiplied(style.gradientTop) : job.fillBottom;
  job.tPerV = 0.5f / hy;
  const std::uint32_t anyAlpha = (job.fillBottom | job.fillTop | (job.hasInner ? job.outline : 0)) >> 24;
  if (anyAlpha == 0) return true;

  if (style.blend == BlendMode::Additive) {
    ShapeRows<BlendMode::Additive, std::vector<StraightEdge>> rows(job, pixels_.data(), width_, height_, clip_.x0,
                                                                    clip_.x1, straightEdges_);
    rows.Paint(clip_.y0, clip_.y1);
  } else {
    ShapeRows<BlendMode::Alpha, std::vector<StraightEdge>> rows(job, pixels_.data(), width_, height_, clip_.x0,
                                                                 clip_.x1, straightEdges_);
    rows.Paint(clip_.y0, clip_.y1);
  }
  return true;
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
  texture.whiteInk = std::all_of(texture.texels.begin(), texture.texels.end(), [](std::uint32_t t) {
    const std::uint32_t a = t >> 24;
    return t == Pack(a, a, a, a);
  });
  texture.rowInk.resize(static_cast<std::size_t>(image.height));
  for (int y = 0; y < image.height; ++y) {
    const std::uint32_t* row = texture.texels.data() + static_cast<std::ptrdiff_t>(y) * image.width;
    int first = 0, end = image.width;
    while (first < end && row[first] == 0) ++first;
    while (end > first && row[end - 1] == 0) --end;
    texture.rowInk[static_cast<std::size_t>(y)] = {first, end};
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

bool SoftwareRenderer::SavePng(const std::filesystem::path& file) {
  // The picture is RGBA bytes in memory order only where the low byte comes first.
  if constexpr (std::endian::native != std::endian::little) return Renderer::SavePng(file);
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(pixels_.data());
  return SavePngPixels(width_, height_, std::span(bytes, pixels_.size() * 4), file);
}

std::array<std::uint8_t, 4> SoftwareRenderer::PixelAt(int xPx, int yPx) const {
  if (xPx < 0 || yPx < 0 || xPx >= width_ || yPx >= height_) return {0, 0, 0, 0};
  const std::uint32_t p = pixels_[static_cast<std::size_t>(height_ - 1 - yPx) * width_ + xPx];
  return {static_cast<std::uint8_t>(p), static_cast<std::uint8_t>(p >> 8), static_cast<std::uint8_t>(p >> 16),
          static_cast<std::uint8_t>(p >> 24)};
}

// [SECTION] Triangles
//
// A triangle is planned once (its corners top to bottom, its edges and rows inside the
// clip, the planes its attributes follow), then filled by its kind: textured, one flat
// colour, one colour fading in or out (a soft rim), or shaded corner to corner.

struct SoftwareRenderer::TrianglePlan {
  Corner p0, p1, p2;  // top to bottom
  Edge longEdge{}, upperEdge{}, lowerEdge{};
  bool longIsLeft = false;
  int rowBegin = 0, rowMiddle = 0, rowEnd = 0;
  float ddx[kAttributes] = {};
  float ddy[kAttributes] = {};
  std::int64_t colourStep[4] = {};
  bool flatColour = false;
  bool fading = false;

  float AttributeAt(int k, float x, float y) const { return p0.attr[k] + ddx[k] * (x - p0.x) + ddy[k] * (y - p0.y); }
  ColourSteps ColourStepsAt(float x, float y, int count) const {
    std::int64_t start[4];
    for (int k = 0; k < 4; ++k) start[k] = ToFixed(AttributeAt(k, x, y));
    return LimitedSteps(start, colourStep, count);
  }
  // The colour of a triangle of one colour, premultiplied.
  std::uint32_t FlatColour() const {
    return Premultiply(static_cast<std::uint32_t>(p0.attr[0]), static_cast<std::uint32_t>(p0.attr[1]),
                       static_cast<std::uint32_t>(p0.attr[2]), static_cast<std::uint32_t>(p0.attr[3]));
  }
};

void SoftwareRenderer::DrawTriangle(const Corner& c0, const Corner& c1, const Corner& c2, const Texture* texture,
                                    BlendMode mode) {
  TrianglePlan plan;
  if (!PlanTriangle(c0, c1, c2, texture != nullptr, plan)) return;
  if (texture != nullptr) {
    FillTextured(plan, *texture, mode);
  } else if (plan.flatColour) {
    FillFlat(plan, mode);
  } else if (plan.fading) {
    FillFading(plan, mode);
  } else {
    FillShaded(plan, mode);
  }
}

bool SoftwareRenderer::PlanTriangle(const Corner& c0, const Corner& c1, const Corner& c2, bool textured,
                                    TrianglePlan& plan) const {
  const bool flatColour = c0.attr[0] == c1.attr[0] && c0.attr[0] == c2.attr[0] && c0.attr[1] == c1.attr[1] &&
                          c0.attr[1] == c2.attr[1] && c0.attr[2] == c1.attr[2] && c0.attr[2] == c2.attr[2] &&
                          c0.attr[3] == c1.attr[3] && c0.attr[3] == c2.attr[3];
  if (flatColour && c0.attr[3] == 0.0f) return false;
  const bool rgbFlat = c0.attr[0] == c1.attr[0] && c0.attr[0] == c2.attr[0] && c0.attr[1] == c1.attr[1] &&
                       c0.attr[1] == c2.attr[1] && c0.attr[2] == c1.attr[2] && c0.attr[2] == c2.attr[2];
  plan.flatColour = flatColour;
  // One colour fading in or out (a soft rim): only its alpha needs a plane.
  plan.fading = !textured && rgbFlat && !flatColour;

  const Corner* p0 = &c0;
  const Corner* p1 = &c1;
  const Corner* p2 = &c2;
  if (p1->y < p0->y) std::swap(p0, p1);
  if (p2->y < p1->y) std::swap(p1, p2);
  if (p1->y < p0->y) std::swap(p0, p1);
  plan.p0 = *p0;
  plan.p1 = *p1;
  plan.p2 = *p2;

  const float dx1 = p1->x - p0->x, dy1 = p1->y - p0->y;
  const float dx2 = p2->x - p0->x, dy2 = p2->y - p0->y;
  const float det = dx1 * dy2 - dx2 * dy1;
  if (det == 0.0f || !IsFinite(det)) return false;

  plan.rowBegin = FirstCentreAtOrAfter(p0->y, clip_.y0, clip_.y1);
  plan.rowMiddle = FirstCentreAtOrAfter(p1->y, plan.rowBegin, clip_.y1);
  plan.rowEnd = FirstCentreAtOrAfter(p2->y, plan.rowMiddle, clip_.y1);
  if (plan.rowBegin >= plan.rowEnd) return false;

  plan.longEdge = MakeEdge(*p0, *p2);
  plan.upperEdge = MakeEdge(*p0, *p1);
  plan.lowerEdge = MakeEdge(*p1, *p2);
  // With y down, a positive determinant puts the middle corner right of the long edge.
  plan.longIsLeft = det > 0.0f;

  // Flat colour needs no gradients; without a texture neither do u and v.
  const int interpolated = textured ? kAttributes : (flatColour ? 0 : 4);
  const float invDet = 1.0f / det;
  for (int k = plan.fading ? 3 : 0; k < interpolated; ++k) {
    const float d1 = p1->attr[k] - p0->attr[k];
    const float d2 = p2->attr[k] - p0->attr[k];
    plan.ddx[k] = (d1 * dy2 - d2 * dy1) * invDet;
    plan.ddy[k] = (d2 * dx1 - d1 * dx2) * invDet;
    // A sliver too thin for float gradients covers no pixel centre worth drawing.
    if (!IsFinite(plan.ddx[k]) || !IsFinite(plan.ddy[k])) return false;
  }
  // A colour change under half a step across the whole picture is rounding noise; as
  // zero it lets the spans of an upright vertical gradient fill with one colour.
  const float unnoticed = 0.5f / static_cast<float>(width_);
  for (int k = 0; k < 4; ++k) {
    if (std::fabs(plan.ddx[k]) < unnoticed) plan.ddx[k] = 0.0f;
  }
  for (int k = 0; k < 4; ++k) plan.colourStep[k] = ToFixed(plan.ddx[k]);
  return true;
}

// Calls span(row pixels, column count, first pixel centre x, centre y) for every row of the
// triangle inside the clip.
template <class Span>
void SoftwareRenderer::ForEachSpan(const TrianglePlan& plan, Span&& span) {
  for (int row = plan.rowBegin; row < plan.rowEnd; ++row) {
    const float y = static_cast<float>(row) + 0.5f;
    const float xLong = EdgeX(plan.longEdge, y);
    const float xShort = EdgeX(row < plan.rowMiddle ? plan.upperEdge : plan.lowerEdge, y);
    const int first = FirstCentreAtOrAfter(plan.longIsLeft ? xLong : xShort, clip_.x0, clip_.x1);
    const int last = FirstCentreAtOrAfter(plan.longIsLeft ? xShort : xLong, clip_.x0, clip_.x1);
    if (first >= last) continue;
    std::uint32_t* pixels = pixels_.data() + static_cast<std::ptrdiff_t>(row) * width_ + first;
    span(pixels, last - first, static_cast<float>(first) + 0.5f, y);
  }
}

void SoftwareRenderer::FillTextured(const TrianglePlan& plan, const Texture& texture, BlendMode mode) {
  const bool additive = mode == BlendMode::Additive;
  const bool flatColour = plan.flatColour;
  const float* ddx = plan.ddx;
  const TextureView view{texture.texels.data(), texture.width, texture.height};
  const std::uint32_t flatTint = plan.FlatColour();
  // Texels one to one on pixels, one texel a pixel along the row.
  const bool oneToOne = flatColour && std::fabs(ddx[4] - 1.0f) < 1e-4f && std::fabs(ddx[5]) < 1e-4f;
  ForEachSpan(plan, [&](std::uint32_t* px, int n, float x, float y) {
    const float u = plan.AttributeAt(4, x, y), v = plan.AttributeAt(5, x, y);
    if (oneToOne) {
      // Within a 256th of a texel centre at both ends, bilinear filtering reads the
      // nearest texel alone (to its last bit); inside the texture, nothing clamps.
      const float uLast = u + ddx[4] * static_cast<float>(n - 1), vLast = v + ddx[5] * static_cast<float>(n - 1);
      // Nearest whole texel; the range test below rejects what lies off the texture.
      const float ui = static_cast<float>(FloorToInt(std::clamp(u, -2.0f, 32768.0f) + 0.5f));
      const float vi = static_cast<float>(FloorToInt(std::clamp(v, -2.0f, 32768.0f) + 0.5f));
      constexpr float kExact = 1.0f / 256.0f;
      if (std::fabs(u - ui) < kExact && std::fabs(v - vi) < kExact &&
          std::fabs(uLast - (ui + static_cast<float>(n - 1))) < kExact && std::fabs(vLast - vi) < kExact &&
          ui >= 0.0f && ui + static_cast<float>(n) <= static_cast<float>(view.width) && vi >= 0.0f &&
          vi < static_cast<float>(view.height)) {
        const int column = static_cast<int>(ui), texelRow = static_cast<int>(vi);
        // Empty texels at either end of the texel row are skipped unread.
        const int from = std::max(0, texture.rowInk[texelRow].first - column);
        const int to = std::min(n, texture.rowInk[texelRow].second - column);
        if (from >= to) return;
        const std::uint32_t* texels = view.texels + static_cast<std::ptrdiff_t>(texelRow) * view.width + column;
        if (texture.whiteInk) {
          if (additive) {
            SpanTexelsOneToOne<BlendMode::Additive, true>(px + from, texels + from, to - from, flatTint);
          } else {
            SpanTexelsOneToOne<BlendMode::Alpha, true>(px + from, texels + from, to - from, flatTint);
          }
        } else if (additive) {
          SpanTexelsOneToOne<BlendMode::Additive, false>(px + from, texels + from, to - from, flatTint);
        } else {
          SpanTexelsOneToOne<BlendMode::Alpha, false>(px + from, texels + from, to - from, flatTint);
        }
        return;
      }
    }
    const ColourSteps c = flatColour ? ColourSteps{} : plan.ColourStepsAt(x, y, n);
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
}

void SoftwareRenderer::FillFlat(const TrianglePlan& plan, BlendMode mode) {
  const std::uint32_t src = plan.FlatColour();
  if (mode == BlendMode::Additive) {
    ForEachSpan(plan, [&](std::uint32_t* px, int n, float, float) { SpanConstant<BlendMode::Additive>(px, n, src); });
  } else {
    ForEachSpan(plan, [&](std::uint32_t* px, int n, float, float) { SpanConstant<BlendMode::Alpha>(px, n, src); });
  }
}

void SoftwareRenderer::FillFading(const TrianglePlan& plan, BlendMode mode) {
  const std::uint32_t opaque = Pack(static_cast<std::uint32_t>(plan.p0.attr[0]),
                                    static_cast<std::uint32_t>(plan.p0.attr[1]),
                                    static_cast<std::uint32_t>(plan.p0.attr[2]), 255);
  const auto fade = [&](auto blend) {
    ForEachSpan(plan, [&](std::uint32_t* px, int n, float x, float y) {
      const float first = plan.AttributeAt(3, x, y);
      // Rims are mostly spans of one pixel: those take their alpha straight from the plane.
      if (n == 1) {
        const auto a = static_cast<std::uint32_t>(first > 0.0f ? (first < 255.0f ? first : 255.0f) : 0.0f);
        if (a != 0) *px = blend(*px, ScaleChannels(opaque, a));
        return;
      }
      const std::int64_t start[4] = {0, 0, 0, ToFixed(first)};
      const std::int64_t step[4] = {0, 0, 0, plan.colourStep[3]};
      const ColourSteps c = LimitedSteps(start, step, n);
      std::uint32_t alpha = c.value[3];
      for (int i = 0; i < n; ++i, alpha += c.step[3]) {
        const std::uint32_t a = alpha >> 16;
        if (a != 0) px[i] = blend(px[i], ScaleChannels(opaque, a));
      }
    });
  };
  if (mode == BlendMode::Additive) {
    fade([](std::uint32_t dst, std::uint32_t src) { return AddOnto(dst, src); });
  } else {
    fade([](std::uint32_t dst, std::uint32_t src) { return Over(dst, src); });
  }
}

void SoftwareRenderer::FillShaded(const TrianglePlan& plan, BlendMode mode) {
  // Soft rims are mostly spans of one pixel: those take their colour straight from the
  // plane, without setting up a step.
  const auto pixelColour = [&](float x, float y) {
    std::uint32_t channel[4];
    for (int k = 0; k < 4; ++k) {
      const float v = plan.AttributeAt(k, x, y);
      channel[k] = static_cast<std::uint32_t>(v > 0.0f ? (v < 255.0f ? v : 255.0f) : 0.0f);
    }
    return Premultiply(channel[0], channel[1], channel[2], channel[3]);
  };
  const bool opaque = plan.p0.attr[3] == 255.0f && plan.p1.attr[3] == 255.0f && plan.p2.attr[3] == 255.0f;
  if (mode == BlendMode::Additive) {
    ForEachSpan(plan, [&](std::uint32_t* px, int n, float x, float y) {
      if (n == 1) {
        *px = AddOnto(*px, pixelColour(x, y));
      } else {
        SpanShaded<BlendMode::Additive>(px, n, plan.ColourStepsAt(x, y, n));
      }
    });
  } else if (opaque) {
    ForEachSpan(plan, [&](std::uint32_t* px, int n, float x, float y) {
      if (n == 1) {
        *px = pixelColour(x, y) | 0xFF000000u;
      } else {
        SpanShadedOpaque(px, n, plan.ColourStepsAt(x, y, n));
      }
    });
  } else {
    ForEachSpan(plan, [&](std::uint32_t* px, int n, float x, float y) {
      if (n == 1) {
        *px = Over(*px, pixelColour(x, y));
      } else {
        SpanShaded<BlendMode::Alpha>(px, n, plan.ColourStepsAt(x, y, n));
      }
    });
  }
}

}  // namespace deepdrill::platform
