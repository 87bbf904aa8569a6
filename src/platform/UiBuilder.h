#pragma once
// UiBuilder: one-line makers of UI rectangles for scene authoring — a child with its
// anchors, pivot, size and place, carrying an image, a label or a button.

#include <functional>
#include <string>
#include <vector>

#include "platform/Math.h"
#include "platform/Shape.h"
#include "platform/TextLayout.h"

namespace deepdrill::platform {

class Button;
class GameObject;
class Image;
class Text;

/// Makers of UI objects in the current engine; main thread. Every maker adds a child of
/// parent with a RectTransform placed by a Layout. Images and labels made here take no
/// presses (raycastTarget false) so they never hide what lies beneath from the pointer;
/// buttons and the backdrops that should swallow presses set it back.
class UiBuilder {
 public:
  UiBuilder() = delete;

  /// Where a rectangle sits in its parent (canvas units).
  struct Layout {
    /// Corners of the parent's rectangle (0..1) the rectangle is tied to.
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    /// Point of the rectangle (0..1) that position places.
    Vector2 pivot{0.5f, 0.5f};
    /// Offset of the pivot from the anchors' reference point.
    Vector2 position{};
    /// The size; on a stretched axis, what is added to the parent's share (negative insets).
    Vector2 size{100.0f, 100.0f};

    /// Centre at position from the parent's centre, of size.
    static Layout Centered(Vector2 position, Vector2 size);
    /// Tied to point (0..1) of the parent, which is also its own pivot, placed offset from it:
    /// Pinned({0.5f, 1}, {0, -20}, size) hangs 20 units below the middle of the top edge.
    static Layout Pinned(Vector2 point, Vector2 offset, Vector2 size);
    /// Covers the parent less insets (left, bottom, right, top), following its size.
    static Layout Filling(float left = 0.0f, float bottom = 0.0f, float right = 0.0f, float top = 0.0f);
    /// Spans the parent's width less insets, of height, tied at vertical point y (0..1)
    /// and placed offsetY from it.
    static Layout Row(float y, float offsetY, float height, float insetLeft = 0.0f, float insetRight = 0.0f);
  };

  /// How a label's text looks.
  struct LabelStyle {
    /// Height of a line's em, canvas units.
    float fontSize = 36.0f;
    /// The bold face.
    bool bold = false;
    /// Colour of the glyphs.
    Color color = Color::White();
    /// Where the lines sit in the rectangle.
    TextAnchor alignment = TextAnchor::MiddleCenter;
    /// Breaks lines to fit the rectangle's width.
    bool wrap = false;
    /// An outline of this width (canvas units) around the glyphs; 0 for none.
    float outlineWidth = 0.0f;
    /// Colour of the outline.
    Color outlineColor = Color::Black();
  };

  /// A new root object named name carrying a screen-space Canvas drawn at sortingOrder.
  static GameObject* MakeCanvas(std::string name, int sortingOrder = 0);
  /// A child of parent with a RectTransform placed by layout.
  static GameObject* MakeRect(GameObject& parent, std::string name, const Layout& layout);
  /// A rectangle filled with shape.
  static Image* MakeImage(GameObject& parent, std::string name, const Layout& layout, ShapeStyle shape);
  /// The same shape darkened to shadow and dropped by dropUnits below the rectangle of
  /// layout, made first so that what is made next in the same parent covers it.
  static Image* MakeShadow(GameObject& parent, const Layout& layout, ShapeStyle shape, float dropUnits,
                           float alpha = 0.28f);
  /// A label showing text.
  static Text* MakeLabel(GameObject& parent, std::string name, std::string text, const Layout& layout,
                         const LabelStyle& style);
  /// A label bound to a term of the localisation table: it shows the term's text in the
  /// current language and follows every language change (a LocalizedText on the object).
  static Text* MakeCaption(GameObject& parent, std::string name, std::string term, const Layout& layout,
                           const LabelStyle& style);
  /// A button named name, filled with shape, taking presses and calling onClick on each click.
  static Button* MakeButton(GameObject& parent, std::string name, const Layout& layout, ShapeStyle shape,
                            std::function<void()> onClick);

  /// A rectangle of one colour.
  static ShapeStyle Box(Color fill);
  /// A rounded rectangle of one colour with corners of cornerRadius (canvas units).
  static ShapeStyle Rounded(Color fill, float cornerRadius);
  /// A rounded rectangle shaded from bottom to top.
  static ShapeStyle RoundedShaded(Color bottom, Color top, float cornerRadius);
  /// The ellipse inscribed in the rectangle, of one colour.
  static ShapeStyle Circle(Color fill);
  /// A polygon of one colour; points in 0..1 of the rectangle, counter-clockwise.
  static ShapeStyle Polygon(Color fill, std::vector<Vector2> points);
  /// style with an inner outline of width (canvas units) and colour.
  static ShapeStyle Outlined(ShapeStyle style, float width, Color outline);
};

}  // namespace deepdrill::platform
