/*
 * Turns short descriptions of placement and looks into live UI objects. The Layout makers work out
 * anchors, pivot, size and offset, and the shape makers fill in a ShapeStyle. Images, shadows,
 * labels, captions and buttons all reach MakeRect, which creates the child and copies the layout
 * onto its RectTransform, and the caller above it then adds its own component. Nothing is kept
 * here between calls, but the objects go into Engine::Current(), so an engine has to be current
 * first.
 */
#include "platform/UiBuilder.h"

#include <utility>

#include "platform/Button.h"
#include "platform/Canvas.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Image.h"
#include "platform/LocalizedText.h"
#include "platform/RectTransform.h"
#include "platform/Text.h"

namespace deepdrill::platform {

namespace {

// The given alpha replaces the colour's own. White at alpha 0.28 becomes (0.25, 0.25, 0.3, 0.28),
// slightly blue because blue is cut less.
Color Darkened(Color c, float alpha) {
  // A shadow keeps a trace of the colour it falls from, so it reads as depth, not as a hole.
  return {c.r * 0.25f, c.g * 0.25f, c.b * 0.3f, alpha};
}

}  // namespace

// [SECTION] Layouts

UiBuilder::Layout UiBuilder::Layout::Centered(Vector2 position, Vector2 size) {
  // Anchors and pivot keep their defaults of 0.5, which is what makes position an offset between
  // the two centres.
  Layout layout;
  layout.position = position;
  layout.size = size;
  return layout;
}

// Both anchors meet in one point, so no axis stretches and size is the full size. Pinned({1, 1},
// {-10, -10}, {80, 40}) puts the top right corner 10 units in from the parent's top right corner
// on both axes.
UiBuilder::Layout UiBuilder::Layout::Pinned(Vector2 point, Vector2 offset, Vector2 size) {
  Layout layout;
  layout.anchorMin = point;
  layout.anchorMax = point;
  layout.pivot = point;
  layout.position = offset;
  layout.size = size;
  return layout;
}

UiBuilder::Layout UiBuilder::Layout::Filling(float left, float bottom, float right, float top) {
  Layout layout;
  layout.anchorMin = {0.0f, 0.0f};
  layout.anchorMax = {1.0f, 1.0f};
  // Both axes stretch, so the insets are taken off the parent's size. In a parent 200 wide, left
  // 10 and right 30 give a size of -40 and a position of -10: the width is 160, the centre lies at
  // 90, and the rectangle runs from 10 to 170.
  layout.size = {-(left + right), -(bottom + top)};
  // With the pivot in the middle, the centre moves by half the difference of the insets.
  layout.position = {(left - right) * 0.5f, (bottom - top) * 0.5f};
  return layout;
}

UiBuilder::Layout UiBuilder::Layout::Row(float y, float offsetY, float height, float insetLeft, float insetRight) {
  Layout layout;
  layout.anchorMin = {0.0f, y};
  layout.anchorMax = {1.0f, y};
  // The pivot shares the anchor's height, so a row at y = 1 hangs from its own top edge: offsetY
  // -20 and height 50 cover the band from 20 to 70 units below the parent's top.
  layout.pivot = {0.5f, y};
  // Only x stretches. The two anchors have the same y, so height is taken as it is.
  layout.size = {-(insetLeft + insetRight), height};
  layout.position = {(insetLeft - insetRight) * 0.5f, offsetY};
  return layout;
}

// [SECTION] Objects

GameObject* UiBuilder::MakeCanvas(std::string name, int sortingOrder) {
  GameObject* root = Engine::Current().CreateGameObject(std::move(name));
  root->AddComponent<RectTransform>();
  root->AddComponent<Canvas>()->sortingOrder = sortingOrder;
  return root;
}

GameObject* UiBuilder::MakeRect(GameObject& parent, std::string name, const Layout& layout) {
  GameObject* go = Engine::Current().CreateGameObject(std::move(name), &parent.GetTransform());
  auto* rect = go->AddComponent<RectTransform>();
  rect->anchorMin = layout.anchorMin;
  rect->anchorMax = layout.anchorMax;
  rect->pivot = layout.pivot;
  rect->sizeDelta = layout.size;
  // The position goes in last, once the anchors and pivot it is measured between are set.
  rect->SetAnchoredPosition(layout.position);
  return go;
}

Image* UiBuilder::MakeImage(GameObject& parent, std::string name, const Layout& layout, ShapeStyle shape) {
  auto* image = MakeRect(parent, std::move(name), layout)->AddComponent<Image>();
  image->shape = std::move(shape);
  image->raycastTarget = false;
  return image;
}

Image* UiBuilder::MakeShadow(GameObject& parent, const Layout& layout, ShapeStyle shape, float dropUnits,
                             float alpha) {
  // A copy, so the caller can pass the same layout on to the shape itself. Y grows upwards, hence
  // the subtraction: position.y 10 with a drop of 6 gives 4.
  Layout dropped = layout;
  dropped.position.y -= dropUnits;
  shape.fill = Darkened(shape.fill, alpha);
  // Only the fill was darkened. A gradient or an outline left on would bring its original colours
  // into the shadow.
  shape.gradient = false;
  shape.outlineWidth = 0.0f;
  return MakeImage(parent, "Shadow", dropped, std::move(shape));
}

Text* UiBuilder::MakeLabel(GameObject& parent, std::string name, std::string text, const Layout& layout,
                           const LabelStyle& style) {
  auto* label = MakeRect(parent, std::move(name), layout)->AddComponent<Text>();
  label->text = std::move(text);
  label->fontSize = style.fontSize;
  label->bold = style.bold;
  label->color = style.color;
  label->alignment = style.alignment;
  label->wrap = style.wrap;
  label->outlineWidth = style.outlineWidth;
  label->outlineColor = style.outlineColor;
  label->raycastTarget = false;
  return label;
}

Text* UiBuilder::MakeCaption(GameObject& parent, std::string name, std::string term, const Layout& layout,
                             const LabelStyle& style) {
  // The text starts empty because the words come from the LocalizedText, which is added to the
  // label's own object.
  Text* label = MakeLabel(parent, std::move(name), {}, layout, style);
  label->GetGameObject().AddComponent<LocalizedText>()->SetTerm(std::move(term));
  return label;
}

Button* UiBuilder::MakeButton(GameObject& parent, std::string name, const Layout& layout, ShapeStyle shape,
                              std::function<void()> onClick) {
  Image* image = MakeImage(parent, std::move(name), layout, std::move(shape));
  // MakeImage has just switched this off, and without it the button would get no presses.
  image->raycastTarget = true;
  auto* button = image->GetGameObject().AddComponent<Button>();
  button->targetGraphic = image;
  button->onClick = std::move(onClick);
  return button;
}

// [SECTION] Shapes

ShapeStyle UiBuilder::Box(Color fill) {
  ShapeStyle style;
  style.fill = fill;
  return style;
}

ShapeStyle UiBuilder::Rounded(Color fill, float cornerRadius) {
  ShapeStyle style;
  style.kind = ShapeKind::RoundedRectangle;
  style.fill = fill;
  style.cornerRadius = cornerRadius;
  return style;
}

ShapeStyle UiBuilder::RoundedShaded(Color bottom, Color top, float cornerRadius) {
  // The bottom colour doubles as the fill, so MakeShadow, which drops the gradient, darkens the
  // bottom colour of a shaded shape.
  ShapeStyle style = Rounded(bottom, cornerRadius);
  style.gradient = true;
  style.gradientTop = top;
  return style;
}

ShapeStyle UiBuilder::Circle(Color fill) {
  ShapeStyle style;
  style.kind = ShapeKind::Circle;
  style.fill = fill;
  return style;
}

ShapeStyle UiBuilder::Polygon(Color fill, std::vector<Vector2> points) {
  ShapeStyle style;
  style.kind = ShapeKind::Polygon;
  style.fill = fill;
  style.points = std::move(points);
  return style;
}

// Takes the style by value and returns it, so it can wrap another maker, as in
// Outlined(Rounded(fill, 12), 3, outline), and leaves a style passed by name unchanged.
ShapeStyle UiBuilder::Outlined(ShapeStyle style, float width, Color outline) {
  style.outlineWidth = width;
  style.outline = outline;
  return style;
}

}  // namespace deepdrill::platform
