/*
 * Builds shape styles and the scene objects that carry them. The style makers start from Fill and
 * return plain values, so they can be nested or changed before use. The object makers go through
 * Child, which asks the current engine for the object, so an engine must be alive when they are
 * called. They hand back the new object or component, which the caller can go on adjusting.
 */
#include "scenes/ArtKit.h"

#include <cmath>
#include <utility>

#include "platform/Engine.h"
#include "platform/Math.h"
#include "platform/SpriteRenderer.h"
#include "platform/TextMesh.h"

namespace deepdrill::art {

using platform::Color;
using platform::Mathf::kPi;
using platform::ShapeKind;
using platform::ShapeStyle;
using platform::Vector2;
using platform::Vector3;

// Sets just the kind and colour; the other fields keep ShapeStyle's defaults, which the makers
// below rely on.
ShapeStyle Fill(ShapeKind kind, Color color) {
  ShapeStyle style;
  style.kind = kind;
  style.fill = color;
  return style;
}

ShapeStyle Rounded(Color color, float radius) {
  ShapeStyle style = Fill(ShapeKind::RoundedRectangle, color);
  style.cornerRadius = radius;
  return style;
}

// The bottom colour is stored as the plain fill, and the top one takes its own field along with
// the gradient flag.
ShapeStyle Shaded(ShapeKind kind, Color bottom, Color top) {
  ShapeStyle style = Fill(kind, bottom);
  style.gradient = true;
  style.gradientTop = top;
  return style;
}

ShapeStyle Poly(Color color, std::vector<Vector2> points) {
  ShapeStyle style = Fill(ShapeKind::Polygon, color);
  style.points = std::move(points);
  return style;
}

// Works on its own copy and leaves the fill alone, so a style with a clear fill becomes a bare
// ring.
ShapeStyle Outlined(ShapeStyle style, float width, Color color) {
  style.outlineWidth = width;
  style.outline = color;
  return style;
}

std::vector<Vector2> HeartPoints() {
  // The classic heart curve, sampled and fitted into the unit square.
  constexpr int kSteps = 36;
  std::vector<Vector2> raw;
  float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
  // Samples sit 10 degrees apart and stop at 350, so the starting notch isn't repeated at the end.
  for (int i = 0; i < kSteps; ++i) {
    const float t = 2.0f * kPi * static_cast<float>(i) / kSteps;
    const float s = std::sin(t);
    const float x = 16.0f * s * s * s;
    const float y = 13.0f * std::cos(t) - 5.0f * std::cos(2 * t) - 2.0f * std::cos(3 * t) - std::cos(4 * t);
    raw.push_back({x, y});
    minX = std::fmin(minX, x), maxX = std::fmax(maxX, x), minY = std::fmin(minY, y), maxY = std::fmax(maxY, y);
  }
  std::vector<Vector2> points;
  // The curve runs clockwise from the top notch; walk it backwards.
  for (int i = kSteps - 1; i >= 0; --i) {
    // Each axis is stretched to 0..1 on its own, so the heart's proportions come from the size of
    // its sprite. The bottom point, sample 18, lands on (0.5, 0).
    points.push_back({(raw[i].x - minX) / (maxX - minX), (raw[i].y - minY) / (maxY - minY)});
  }
  return points;
}

// Tips and inner corners alternate, starting straight up and turning counter-clockwise by pi /
// tips. Five tips give ten points 36 degrees apart: the first is (0.5, 1), and with innerRatio
// 0.55 the next lies 0.275 from the centre. Zero tips give an empty list.
std::vector<Vector2> StarPoints(int tips, float innerRatio) {
  std::vector<Vector2> points;
  for (int i = 0; i < tips * 2; ++i) {
    const float radius = (i % 2 == 0) ? 0.5f : 0.5f * innerRatio;
    const float angle = kPi * 0.5f + kPi * static_cast<float>(i) / static_cast<float>(tips);
    points.push_back({0.5f + radius * std::cos(angle), 0.5f + radius * std::sin(angle)});
  }
  return points;
}

platform::GameObject* Child(platform::GameObject& parent, std::string name, Vector3 localPosition) {
  platform::GameObject* child = platform::Engine::Current().CreateGameObject(std::move(name), &parent.GetTransform());
  child->GetTransform().SetLocalPosition(localPosition);
  return child;
}

platform::SpriteRenderer* SpriteOn(platform::GameObject& object, ShapeStyle shape, Vector2 size, int sortingOrder) {
  auto* sprite = object.AddComponent<platform::SpriteRenderer>();
  sprite->shape = std::move(shape);
  sprite->size = size;
  sprite->sortingOrder = sortingOrder;
  return sprite;
}

// Returns the renderer rather than the child, so a caller can still change the shape, as Heart
// does.
platform::SpriteRenderer* Sprite(platform::GameObject& parent, std::string name, ShapeStyle shape, Vector2 size,
                                 Vector3 localPosition, int sortingOrder) {
  return SpriteOn(*Child(parent, std::move(name), localPosition), std::move(shape), size, sortingOrder);
}

platform::GameObject* Heart(platform::GameObject& parent, std::string name, Color colour, Color top, Color border,
                            Vector2 size, float borderWidth, Vector3 localPosition, int sortingOrder) {
  platform::GameObject* heart = Child(parent, std::move(name), localPosition);
  // Both layers use the same outline. With a borderWidth of 0.1 the back copy is 0.2 wider and
  // 0.26 taller and sits 0.03 lower, so it shows 0.1 at the sides and top and 0.16 at the bottom.
  const std::vector<Vector2> points = HeartPoints();
  // The border reaches a little further at the point than at the sides, as a stroke would.
  Sprite(*heart, "Border", Poly(border, points), {size.x + 2.0f * borderWidth, size.y + 2.6f * borderWidth},
         {0.0f, -0.3f * borderWidth, 0.0f}, sortingOrder);
  // Shaded takes no points, so the polygon gets them through the returned renderer. Border and
  // Fill share a sorting order and depth and differ only in the order they are created.
  Sprite(*heart, "Fill", Shaded(ShapeKind::Polygon, colour, top), size, {}, sortingOrder)->shape.points = points;
  return heart;
}

platform::TextMesh* Label(platform::GameObject& parent, std::string name, std::string text, float fontSize, Color color,
                          Vector3 localPosition, int sortingOrder) {
  auto* label = Child(parent, std::move(name), localPosition)->AddComponent<platform::TextMesh>();
  label->text = std::move(text);
  label->fontSize = fontSize;
  label->color = color;
  label->bold = true;
  // The outline grows with the text: a fontSize of 2 gets a width of 0.12.
  label->outlineWidth = fontSize * 0.06f;
  label->outlineColor = Color{0.0f, 0.0f, 0.0f, 0.35f};
  label->sortingOrder = sortingOrder;
  return label;
}

}  // namespace deepdrill::art
