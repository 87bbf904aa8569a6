// Index
//   [SECTION] Geometry helpers   areas, miters, rings
//   [SECTION] Contours           the outline of each shape kind, and its inset for outlines
//   [SECTION] Triangles          soft fills, outlined shapes, ear clipping

#include "platform/ShapeTessellator.h"

#include <algorithm>
#include <cmath>

namespace deepdrill::platform {
namespace {

// [SECTION] Geometry helpers

// Half a pixel each side of an edge: the rim fades over one pixel centred on the edge.
constexpr float kRimHalfPx = 0.5f;
// Miters longer than this many offsets (corners sharper than about 29°) are cut short.
constexpr float kMiterLimit = 4.0f;
constexpr float kMinMiterDenominator = 2.0f / (kMiterLimit * kMiterLimit);
// Points closer than this are one point when finding a corner's neighbours: in a shape's
// own units, and on screen, where a pill's ends meet at its middle a rounding error apart
// and the sliver between them must not turn the miter there (which folds the fill over
// itself and draws a dark seam across the pill).
constexpr float kSamePointSq = 1e-12f;
constexpr float kSamePointPxSq = 1e-6f;
// Shapes thinner than this on screen leave no visible trace.
constexpr float kSmallestAreaPx = 1e-6f;

float SignedArea(std::span<const Vector2> p) {
  float twice = 0.0f;
  for (std::size_t i = 0, j = p.size() - 1; i < p.size(); j = i++) twice += p[j].x * p[i].y - p[i].x * p[j].y;
  return twice * 0.5f;
}

float Perimeter(std::span<const Vector2> p) {
  float length = 0.0f;
  for (std::size_t i = 0, j = p.size() - 1; i < p.size(); j = i++) length += Vector2::Distance(p[i], p[j]);
  return length;
}

float Cross(Vector2 a, Vector2 b) { return a.x * b.y - a.y * b.x; }

// For each point, the vector that moves both its edges outward by one unit (areaSign: +1
// for a counter-clockwise contour, −1 for clockwise). Repeated points (a rounded corner
// shrunk to nothing) take the miter of the corner they sit on.
void Miters(std::span<const Vector2> p, float areaSign, float samePointSq, std::vector<Vector2>& out) {
  const std::size_t n = p.size();
  out.assign(n, Vector2{});
  for (std::size_t i = 0; i < n; ++i) {
    std::size_t prev = (i + n - 1) % n;
    for (std::size_t step = 0; step < n && (p[prev] - p[i]).SqrMagnitude() <= samePointSq; ++step) {
      prev = (prev + n - 1) % n;
    }
    std::size_t next = (i + 1) % n;
    for (std::size_t step = 0; step < n && (p[next] - p[i]).SqrMagnitude() <= samePointSq; ++step) {
      next = (next + 1) % n;
    }
    const Vector2 in = p[i] - p[prev];
    const Vector2 outDir = p[next] - p[i];
    const float inLength = in.Magnitude();
    const float outLength = outDir.Magnitude();
    if (inLength <= 0.0f || outLength <= 0.0f) continue;
    const Vector2 n1 = Vector2{in.y, -in.x} * (areaSign / inLength);
    const Vector2 n2 = Vector2{outDir.y, -outDir.x} * (areaSign / outLength);
    const float denominator = 1.0f + Vector2::Dot(n1, n2);
    if (denominator >= kMinMiterDenominator) {
      out[i] = (n1 + n2) / denominator;
      continue;
    }
    const Vector2 sum = n1 + n2;
    const float sumLength = sum.Magnitude();
    out[i] = sumLength > 1e-6f ? sum * (kMiterLimit / sumLength) : n1;
  }
}

// Two triangles per side between ring a and ring b, both of n vertices from the given starts.
void AppendRing(std::uint32_t a, std::uint32_t b, std::uint32_t n, std::vector<std::uint32_t>& indices) {
  for (std::uint32_t i = 0; i < n; ++i) {
    const std::uint32_t j = (i + 1) % n;
    indices.insert(indices.end(), {a + i, a + j, b + j, a + i, b + j, b + i});
  }
}

Color Faded(Color c, float alpha) {
  c.a *= alpha;
  return c;
}

// [SECTION] Contours

void RectangleContour(const Rect& r, std::vector<Vector2>& out) {
  out.insert(out.end(), {{r.x, r.y}, {r.XMax(), r.y}, {r.XMax(), r.YMax()}, {r.x, r.YMax()}});
}

// Counter-clockwise from the bottom of the right side; quarter+1 points a corner, so a
// rectangle inset from it with a smaller radius pairs with it point for point.
void RoundedContour(const Rect& r, float radius, int quarter, std::vector<Vector2>& out) {
  const Vector2 centres[4] = {{r.XMax() - radius, r.y + radius},
                              {r.XMax() - radius, r.YMax() - radius},
                              {r.x + radius, r.YMax() - radius},
                              {r.x + radius, r.y + radius}};
  // Each corner starts and ends exactly on its axis, so where two corners meet (the ends of
  // a pill) their points coincide rather than lie a rounding error of sin(π) apart.
  const Vector2 axes[5] = {{0.0f, -1.0f}, {1.0f, 0.0f}, {0.0f, 1.0f}, {-1.0f, 0.0f}, {0.0f, -1.0f}};
  const float step = Mathf::kPi * 0.5f / static_cast<float>(quarter);
  for (int corner = 0; corner < 4; ++corner) {
    const float start = -Mathf::kPi * 0.5f + Mathf::kPi * 0.5f * static_cast<float>(corner);
    for (int i = 0; i <= quarter; ++i) {
      const float angle = start + step * static_cast<float>(i);
      const Vector2 direction = i == 0         ? axes[corner]
                                : i == quarter ? axes[corner + 1]
                                               : Vector2{std::cos(angle), std::sin(angle)};
      out.push_back(centres[corner] + direction * radius);
    }
  }
}

// Counter-clockwise from the bottom, so that the strip over it climbs row by row. The
// corners sit a little outside the curve, so that the polygon's area is the ellipse's: a
// small circle drawn with few segments keeps its size.
void EllipseContour(Vector2 centre, float rx, float ry, int segments, std::vector<Vector2>& out) {
  const float step = 2.0f * Mathf::kPi / static_cast<float>(segments);
  const float grow = std::sqrt(step / std::sin(step));
  for (int i = 0; i < segments; ++i) {
    const float angle = -Mathf::kPi * 0.5f + step * static_cast<float>(i);
    out.push_back({centre.x + std::cos(angle) * rx * grow, centre.y + std::sin(angle) * ry * grow});
  }
}

// Triangles over a convex contour zigzagging from point 0 up both sides at once (0, n−1,
// 1, n−2, ...). Each contour starts at its bottom, so a row of pixels crosses one or two
// long triangles rather than the many slivers of a fan, which the rasteriser fills faster.
void ConvexStrip(std::size_t n, std::vector<std::uint32_t>& out) {
  std::uint32_t low = 0, high = static_cast<std::uint32_t>(n) - 1;
  std::uint32_t a = low++, b = high--;
  for (bool fromLow = true; low <= high; fromLow = !fromLow) {
    const std::uint32_t c = fromLow ? low++ : high--;
    out.insert(out.end(), {a, b, c});
    a = b;
    b = c;
  }
}

Rect Inset(const Rect& r, float by) { return {r.x + by, r.y + by, r.width - 2.0f * by, r.height - 2.0f * by}; }

}  // namespace

int ShapeTessellator::CircleSegments(float radiusPx) {
  // A chord of a circle of radius r over n segments strays r·(1 − cos(π/n)) ≈ r·π²/(2n²)
  // from the curve; a quarter pixel gives n = π·√(2r).
  const float r = radiusPx > 0.0f ? std::min(radiusPx, 1e6f) : 0.0f;
  const int n = static_cast<int>(std::ceil(Mathf::kPi * std::sqrt(2.0f * r)));
  return std::clamp((n + 3) / 4 * 4, 8, 128);
}

bool ShapeTessellator::BuildContours(const Rect& r, const ShapeStyle& style, float radiusScalePx) {
  outer_.clear();
  inner_.clear();
  const float outline = style.outlineWidth > 0.0f ? style.outlineWidth : 0.0f;
  const float shortSide = std::min(r.width, r.height);
  const bool rectHole = outline > 0.0f && 2.0f * outline < shortSide;
  switch (style.kind) {
    case ShapeKind::RoundedRectangle: {
      const float radius = std::clamp(style.cornerRadius, 0.0f, shortSide * 0.5f);
      if (radius > 0.0f) {
        const int quarter = CircleSegments(radius * radiusScalePx) / 4;
        RoundedContour(r, radius, quarter, outer_);
        if (rectHole) RoundedContour(Inset(r, outline), std::max(radius - outline, 0.0f), quarter, inner_);
        break;
      }
      [[fallthrough]];
    }
    case ShapeKind::Rectangle:
      RectangleContour(r, outer_);
      if (rectHole) RectangleContour(Inset(r, outline), inner_);
      break;
    case ShapeKind::Circle: {
      const float rx = r.width * 0.5f, ry = r.height * 0.5f;
      const int segments = CircleSegments(std::max(rx, ry) * radiusScalePx);
      EllipseContour(r.Center(), rx, ry, segments, outer_);
      if (rectHole) EllipseContour(r.Center(), rx - outline, ry - outline, segments, inner_);
      break;
    }
    case ShapeKind::Polygon: {
      if (style.points.size() < 3) break;
      for (const Vector2& p : style.points) outer_.push_back({r.x + p.x * r.width, r.y + p.y * r.height});
      if (outline <= 0.0f) break;
      const float area = SignedArea(outer_);
      if (!(std::fabs(area) > 0.0f)) break;
      Miters(outer_, area > 0.0f ? 1.0f : -1.0f, kSamePointSq, outerMiter_);
      for (std::size_t i = 0; i < outer_.size(); ++i) inner_.push_back(outer_[i] - outerMiter_[i] * outline);
      // An outline too wide for the polygon turns the inset inside out: no hole then.
      const float innerArea = SignedArea(inner_);
      if (!(innerArea * area > 0.0f) || std::fabs(innerArea) >= std::fabs(area)) inner_.clear();
      break;
    }
  }
  return !inner_.empty();
}

void ShapeTessellator::BuildTopology(const ShapeStyle& style, std::size_t n) {
  topology_.clear();
  if (style.kind == ShapeKind::Polygon) {
    Triangulate(outer_, 0, topology_);
    return;
  }
  ConvexStrip(n, topology_);
}

// [SECTION] Triangles

void ShapeTessellator::AppendSoftFill(std::span<const Vector2> contourPx, std::span<const Color> colors,
                                      float areaSign, std::vector<Vertex>& vertices,
                                      std::vector<std::uint32_t>& indices) {
  const std::size_t n = contourPx.size();
  Miters(contourPx, areaSign, kSamePointPxSq, outerMiter_);
  // The fill shrinks by up to half a pixel under its rim; a shape under a pixel across
  // shrinks less, so it never turns inside out.
  const float perimeter = Perimeter(contourPx);
  const float inset = std::min(kRimHalfPx, perimeter > 0.0f ? std::fabs(SignedArea(contourPx)) / perimeter : 0.0f);
  const auto base = static_cast<std::uint32_t>(vertices.size());
  for (std::size_t i = 0; i < n; ++i) vertices.push_back({contourPx[i] - outerMiter_[i] * inset, colors[i], {}});
  for (std::size_t i = 0; i < n; ++i) {
    vertices.push_back({contourPx[i] + outerMiter_[i] * kRimHalfPx, Faded(colors[i], 0.0f), {}});
  }
  for (const std::uint32_t t : topology_) indices.push_back(base + t);
  AppendRing(base, base + static_cast<std::uint32_t>(n), static_cast<std::uint32_t>(n), indices);
}

void ShapeTessellator::AppendShape(const Affine2D& toScreen, const Rect& localRect, const ShapeStyle& style,
                                   float alpha, std::vector<Vertex>& vertices, std::vector<std::uint32_t>& indices) {
  Rect r = localRect;
  if (r.width < 0.0f) r = {r.x + r.width, r.y, -r.width, r.height};
  if (r.height < 0.0f) r = {r.x, r.y + r.height, r.width, -r.height};
  if (!(r.width > 0.0f && r.height > 0.0f && alpha > 0.0f)) return;
  const float scaleX = toScreen.ScaleX(), scaleY = toScreen.ScaleY();
  BuildContours(r, style, std::max(scaleX, scaleY));
  const std::size_t n = outer_.size();
  if (n < 3) return;

  outerPx_.clear();
  for (const Vector2& p : outer_) outerPx_.push_back(toScreen.Apply(p));
  const float area = SignedArea(outerPx_);
  if (!(std::fabs(area) >= kSmallestAreaPx)) return;
  const float areaSign = area > 0.0f ? 1.0f : -1.0f;
  BuildTopology(style, n);

  const Color outline = Faded(style.outline, alpha);
  const auto fillAt = [&](float y) {
    const Color c = style.gradient ? Color::Lerp(style.fill, style.gradientTop, (y - r.y) / r.height) : style.fill;
    return Faded(c, alpha);
  };
  if (style.outlineWidth <= 0.0f || inner_.empty()) {
    const bool allOutline = style.outlineWidth > 0.0f;
    outerColors_.clear();
    for (const Vector2& p : outer_) outerColors_.push_back(allOutline ? outline : fillAt(p.y));
    AppendSoftFill(outerPx_, outerColors_, areaSign, vertices, indices);
    return;
  }

  // Outlined with a hole, four rings point for point, inside out: the fill, the soft
  // change from fill to outline on the inner edge, the outline, the soft outer rim.
  innerPx_.clear();
  for (const Vector2& p : inner_) innerPx_.push_back(toScreen.Apply(p));
  Miters(outerPx_, areaSign, kSamePointPxSq, outerMiter_);
  Miters(innerPx_, areaSign, kSamePointPxSq, innerMiter_);
  const float outlinePx = style.outlineWidth * std::min(scaleX, scaleY);
  const float outerInset = std::min(kRimHalfPx, 0.5f * outlinePx);
  const float innerPerimeter = Perimeter(innerPx_);
  const float innerInset =
      std::min(outerInset, innerPerimeter > 0.0f ? std::fabs(SignedArea(innerPx_)) / innerPerimeter : 0.0f);
  const auto base = static_cast<std::uint32_t>(vertices.size());
  const auto count = static_cast<std::uint32_t>(n);
  for (std::size_t i = 0; i < n; ++i) {
    vertices.push_back({innerPx_[i] - innerMiter_[i] * innerInset, fillAt(inner_[i].y), {}});
  }
  for (std::size_t i = 0; i < n; ++i) vertices.push_back({innerPx_[i] + innerMiter_[i] * innerInset, outline, {}});
  for (std::size_t i = 0; i < n; ++i) vertices.push_back({outerPx_[i] - outerMiter_[i] * outerInset, outline, {}});
  for (std::size_t i = 0; i < n; ++i) {
    vertices.push_back({outerPx_[i] + outerMiter_[i] * kRimHalfPx, Faded(outline, 0.0f), {}});
  }
  for (const std::uint32_t t : topology_) indices.push_back(base + t);
  AppendRing(base, base + count, count, indices);
  AppendRing(base + count, base + 2 * count, count, indices);
  AppendRing(base + 2 * count, base + 3 * count, count, indices);
}

bool ShapeTessellator::Triangulate(std::span<const Vector2> polygon, std::uint32_t firstIndex,
                                   std::vector<std::uint32_t>& indices) {
  if (polygon.size() < 3) return false;
  const float orientation = SignedArea(polygon) >= 0.0f ? 1.0f : -1.0f;
  remaining_.resize(polygon.size());
  for (std::uint32_t i = 0; i < remaining_.size(); ++i) remaining_[i] = i;
  const auto turn = [&](std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    return Cross(polygon[b] - polygon[a], polygon[c] - polygon[b]) * orientation;
  };
  const auto inside = [&](Vector2 p, std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    const Vector2 pa = polygon[a], pb = polygon[b], pc = polygon[c];
    if (p == pa || p == pb || p == pc) return false;
    return Cross(pb - pa, p - pa) * orientation >= 0.0f && Cross(pc - pb, p - pb) * orientation >= 0.0f &&
           Cross(pa - pc, p - pc) * orientation >= 0.0f;
  };
  bool simple = true;
  while (remaining_.size() > 3) {
    const std::size_t m = remaining_.size();
    std::size_t ear = m;
    for (std::size_t i = 0; i < m && ear == m; ++i) {
      const std::uint32_t a = remaining_[(i + m - 1) % m], b = remaining_[i], c = remaining_[(i + 1) % m];
      if (turn(a, b, c) <= 0.0f) continue;
      bool blocked = false;
      for (std::size_t k = 0; k < m && !blocked; ++k) {
        const std::uint32_t q = remaining_[k];
        blocked = q != a && q != b && q != c && inside(polygon[q], a, b, c);
      }
      if (!blocked) ear = i;
    }
    if (ear == m) {
      // No ear: drop a point lying on a straight run if there is one, else the polygon
      // crosses itself and a fan covers the rest.
      std::size_t flat = m;
      for (std::size_t i = 0; i < m && flat == m; ++i) {
        if (turn(remaining_[(i + m - 1) % m], remaining_[i], remaining_[(i + 1) % m]) == 0.0f) flat = i;
      }
      if (flat == m) {
        simple = false;
        break;
      }
      remaining_.erase(remaining_.begin() + static_cast<std::ptrdiff_t>(flat));
      continue;
    }
    indices.insert(indices.end(), {firstIndex + remaining_[(ear + m - 1) % m], firstIndex + remaining_[ear],
                                   firstIndex + remaining_[(ear + 1) % m]});
    remaining_.erase(remaining_.begin() + static_cast<std::ptrdiff_t>(ear));
  }
  for (std::size_t i = 1; i + 1 < remaining_.size(); ++i) {
    indices.insert(indices.end(),
                   {firstIndex + remaining_[0], firstIndex + remaining_[i], firstIndex + remaining_[i + 1]});
  }
  return simple;
}

}  // namespace deepdrill::platform
