#pragma once
// Small helpers the world's authoring draws with: shapes, outlines, hearts and stars, and
// one-line makers of child objects carrying a sprite or a world label.

#include <string>
#include <vector>

#include "platform/GameObject.h"
#include "platform/Math.h"
#include "platform/Shape.h"

namespace deepdrill::platform {
class SpriteRenderer;
class TextMesh;
}  // namespace deepdrill::platform

namespace deepdrill::art {

/// A flat shape of one colour.
platform::ShapeStyle Fill(platform::ShapeKind kind, platform::Color color);
/// A rounded rectangle of one colour with corners of radius (local units).
platform::ShapeStyle Rounded(platform::Color color, float radius);
/// A shape shaded from bottom to top.
platform::ShapeStyle Shaded(platform::ShapeKind kind, platform::Color bottom, platform::Color top);
/// A polygon of one colour; points in 0..1 of its rectangle, counter-clockwise.
platform::ShapeStyle Poly(platform::Color color, std::vector<platform::Vector2> points);
/// style with an outline of width (local units) and colour.
platform::ShapeStyle Outlined(platform::ShapeStyle style, float width, platform::Color color);

/// A heart in 0..1, counter-clockwise, the point at the bottom.
std::vector<platform::Vector2> HeartPoints();
/// A star of tips points in 0..1 (first tip up), inner corners at innerRatio of the radius.
std::vector<platform::Vector2> StarPoints(int tips, float innerRatio);

/// A new active child of parent, at localPosition.
platform::GameObject* Child(platform::GameObject& parent, std::string name,
                            platform::Vector3 localPosition = platform::Vector3{});
/// A child carrying a sprite of size (local units) centred on it.
platform::SpriteRenderer* Sprite(platform::GameObject& parent, std::string name, platform::ShapeStyle shape,
                                 platform::Vector2 size, platform::Vector3 localPosition = platform::Vector3{},
                                 int sortingOrder = 0);
/// A sprite on object itself.
platform::SpriteRenderer* SpriteOn(platform::GameObject& object, platform::ShapeStyle shape, platform::Vector2 size,
                                   int sortingOrder = 0);
/// A heart of colour (shaded up to top) with a border of borderWidth (local units) around
/// it, as a child of parent: a bordered copy behind the heart, since a stroked outline
/// would catch on the heart's notch and point.
platform::GameObject* Heart(platform::GameObject& parent, std::string name, platform::Color colour, platform::Color top,
                            platform::Color border, platform::Vector2 size, float borderWidth,
                            platform::Vector3 localPosition = platform::Vector3{}, int sortingOrder = 0);
/// A child carrying a bold world label centred on it, with a soft dark outline.
platform::TextMesh* Label(platform::GameObject& parent, std::string name, std::string text, float fontSize,
                          platform::Color color, platform::Vector3 localPosition = platform::Vector3{},
                          int sortingOrder = 0);

}  // namespace deepdrill::art
