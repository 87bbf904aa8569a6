/*
 * Draws small interface icons from plain shapes, so they need no picture files. Outlines are
 * corner lists in fractions of the icon's own rectangle, with x running right and y running up, so
 * one list serves every size. Icons of a single shape return their Image; those built from several
 * parts return the root object, whose children move and hide with it.
 */
#include "scenes/UiIcons.h"

#include <utility>
#include <vector>

#include "platform/Image.h"
#include "platform/Text.h"

namespace deepdrill::ui {

using platform::Color;
using platform::GameObject;
using platform::Image;
using platform::UiBuilder;
using platform::Vector2;

Image* BackArrowIcon(GameObject& parent, std::string name, const Layout& layout, Color color) {
  // Corners run in order around the outline: the tip at the left middle, the lower barb, the shaft
  // between heights 0.33 and 0.67, then the upper barb.
  const std::vector<Vector2> points = {{0.0f, 0.5f},  {0.46f, 0.04f}, {0.46f, 0.33f}, {1.0f, 0.33f},
                                       {1.0f, 0.67f}, {0.46f, 0.67f}, {0.46f, 0.96f}};
  return UiBuilder::MakeImage(parent, std::move(name), layout, UiBuilder::Polygon(color, points));
}

// The parts are sized from layout.size, so the layout must carry a real width and height; an axis
// left at 0 would flatten them. At 100 by 100 the pole is 12 by 100 and the cloth 80 by 56.
GameObject* FlagIcon(GameObject& parent, std::string name, const Layout& layout, Color cloth, Color pole) {
  GameObject* flag = UiBuilder::MakeRect(parent, std::move(name), layout);
  const Vector2 size = layout.size;
  UiBuilder::MakeImage(*flag, "Pole", Layout::Pinned({0.12f, 0.0f}, {}, {size.x * 0.12f, size.y}),
                       UiBuilder::Rounded(pole, size.x * 0.05f));
  // The cloth flies from the pole's top with a notch cut in its free end.
  UiBuilder::MakeImage(*flag, "Cloth", Layout::Pinned({1.0f, 1.0f}, {}, {size.x * 0.8f, size.y * 0.56f}),
                       UiBuilder::Outlined(UiBuilder::Polygon(cloth, {{0.0f, 0.0f}, {1.0f, 0.0f}, {0.74f, 0.5f},
                                                                     {1.0f, 1.0f}, {0.0f, 1.0f}}),
                                           size.x * 0.04f, Darker(cloth, 0.75f)));
  return flag;
}

Image* ShirtIcon(GameObject& parent, std::string name, const Layout& layout, Color color) {
  // Starts at the hem's left end; the dip to 0.87 between the shoulders is the neckline.
  const std::vector<Vector2> points = {{0.26f, 0.0f}, {0.74f, 0.0f}, {0.74f, 0.56f}, {0.88f, 0.47f}, {1.0f, 0.76f},
                                       {0.66f, 1.0f}, {0.6f, 1.0f},  {0.5f, 0.87f},  {0.4f, 1.0f},   {0.34f, 1.0f},
                                       {0.0f, 0.76f}, {0.12f, 0.47f}, {0.26f, 0.56f}};
  return UiBuilder::MakeImage(parent, std::move(name), layout,
                              UiBuilder::Outlined(UiBuilder::Polygon(color, points), layout.size.x * 0.04f,
                                                  Darker(color, 0.75f)));
}

Image* CheckIcon(GameObject& parent, std::string name, const Layout& layout, Color color) {
  // The two corners at x 0.4 are the elbow's inner and outer sides, and their gap sets the
  // stroke's thickness there.
  const std::vector<Vector2> points = {{0.04f, 0.52f}, {0.2f, 0.68f}, {0.4f, 0.48f},
                                       {0.8f, 0.9f},   {0.96f, 0.74f}, {0.4f, 0.16f}};
  return UiBuilder::MakeImage(parent, std::move(name), layout, UiBuilder::Polygon(color, points));
}

GameObject* CheckDiscIcon(GameObject& parent, std::string name, const Layout& layout, Color disc, Color mark) {
  Image* back = UiBuilder::MakeImage(parent, std::move(name), layout,
                                     UiBuilder::Outlined(UiBuilder::Circle(disc), layout.size.x * 0.07f, Darker(disc, 0.8f)));
  // On a disc 100 units wide, the mark is 60 wide and sits 2 below the centre.
  CheckIcon(back->GetGameObject(), "Check", Layout::Centered({0.0f, -layout.size.y * 0.02f}, layout.size * 0.6f), mark);
  return &back->GetGameObject();
}

GameObject* AlertBadge(GameObject& parent, std::string name, const Layout& layout) {
  // The white rim stays 3 units wide at every size, while the mark's type scales with the badge's
  // height.
  Image* dot = UiBuilder::MakeImage(parent, std::move(name), layout,
                                    UiBuilder::Outlined(UiBuilder::Circle(kAlert), 3.0f, Color::White()));
  UiBuilder::MakeLabel(dot->GetGameObject(), "Mark", "!", Layout::Filling(),
                       Type(layout.size.y * 0.66f, true, Color::White()));
  return &dot->GetGameObject();
}

Image* PointerIcon(GameObject& parent, std::string name, const Layout& layout, Color color, bool left) {
  const std::vector<Vector2> points = left ? std::vector<Vector2>{{1.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 0.5f}}
                                           : std::vector<Vector2>{{0.0f, 0.0f}, {1.0f, 0.5f}, {0.0f, 1.0f}};
  return UiBuilder::MakeImage(parent, std::move(name), layout, UiBuilder::Polygon(color, points));
}

}  // namespace deepdrill::ui
