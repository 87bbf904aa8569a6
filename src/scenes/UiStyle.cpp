/*
 * Assembles the shared widgets of the game's interface from drawn shapes. Each builder passes a
 * layout and colours to UiBuilder, hangs the result under the given parent and returns a pointer
 * to it. Raised is the base of panels and main buttons: they prepare an outlined face and let it
 * add the shadow. Type is the base of the text looks, which other functions extend with an
 * outline. Icons work out their inner parts from the layout's size, so that size has to be the
 * real one. No state is kept between calls.
 */
#include "scenes/UiStyle.h"

#include <utility>
#include <vector>

#include "platform/Button.h"
#include "platform/Image.h"
#include "platform/Text.h"
#include "scenes/ArtKit.h"

namespace deepdrill::ui {

using platform::Color;
using platform::GameObject;
using platform::Image;
using platform::UiBuilder;
using platform::Vector2;

// Starts from a default LabelStyle, so the outline fields keep their defaults until OverWorld or
// RaisedButton fills them in.
LabelStyle Type(float fontSize, bool bold, Color color, platform::TextAnchor alignment) {
  LabelStyle style;
  style.fontSize = fontSize;
  style.bold = bold;
  style.color = color;
  style.alignment = alignment;
  return style;
}

// Size 50 gets a rim of 2 + 50 x 0.04 = 4, and size 100 gets 6.
LabelStyle OverWorld(float fontSize, platform::TextAnchor alignment) {
  LabelStyle style = Type(fontSize, true, Color::White(), alignment);
  // A rim that grows with the type keeps big numbers as readable as small captions.
  style.outlineWidth = 2.0f + fontSize * 0.04f;
  style.outlineColor = kTextOutline;
  return style;
}

// faceImage may be null when the caller has no use for the face, as in Panel.
GameObject* Raised(GameObject& parent, std::string name, const Layout& layout, platform::ShapeStyle face,
                   float dropUnits, Image** faceImage) {
  // The shadow and the face are children, so hiding or moving the object takes both.
  GameObject* holder = UiBuilder::MakeRect(parent, std::move(name), layout);
  // Has to come before the face is made: it reads the style that the next line moves away, and a
  // shadow added later would lie over the face.
  UiBuilder::MakeShadow(*holder, Layout::Filling(), face, dropUnits);
  Image* image = UiBuilder::MakeImage(*holder, "Face", Layout::Filling(), std::move(face));
  if (faceImage != nullptr) *faceImage = image;
  return holder;
}

GameObject* Panel(GameObject& parent, std::string name, const Layout& layout) {
  // The drop is 8 x 1.5 = 12 units, so a panel seems to float higher than a button with its 8.
  return Raised(parent, std::move(name), layout,
                UiBuilder::Outlined(UiBuilder::Rounded(kPanel, kPanelRadius), 3.0f, kPanelRim), kShadowDrop * 1.5f,
                nullptr);
}

// Create it before the popup's content under the same parent; made later, it would lie over that
// content and take its presses.
Image* Backdrop(GameObject& parent, Color color) {
  Image* dim = UiBuilder::MakeImage(parent, "Backdrop", Layout::Filling(), UiBuilder::Box(color));
  dim->raycastTarget = true;
  return dim;
}

platform::Button* RaisedButton(GameObject& parent, std::string name, const Layout& layout, Color bottom, Color top,
                               std::string captionTerm, float captionSize, std::function<void()> onClick) {
  // A darker rim round the shaded face gives the button its thickness.
  platform::ShapeStyle face = UiBuilder::RoundedShaded(bottom, top, kButtonRadius);
  // The rim keeps the hue of the lower shade: a red channel of 242 becomes about 198.
  face = UiBuilder::Outlined(face, 3.0f, Darker(bottom, 0.82f));
  Image* faceImage = nullptr;
  GameObject* holder = Raised(parent, std::move(name), layout, face, kShadowDrop, &faceImage);
  faceImage->raycastTarget = true;
  // The Button sits on the holder while the face is only its graphic, so hiding the button's
  // object takes the shadow and caption along.
  auto* button = holder->AddComponent<platform::Button>();
  button->targetGraphic = faceImage;
  button->onClick = std::move(onClick);
  if (!captionTerm.empty()) {
    LabelStyle caption = Type(captionSize, true, Color::White());
    // Darker leaves alpha alone, so the outline colour is put together by channel to get its own
    // 0.6.
    const Color rim = Darker(bottom, 0.6f);
    caption.outlineWidth = 2.0f;
    caption.outlineColor = {rim.r, rim.g, rim.b, 0.6f};
    UiBuilder::MakeCaption(*holder, "Caption", std::move(captionTerm), Layout::Filling(12, 6, 12, 6), caption);
  }
  return button;
}

// The label starts without text. The caller fills it through caption, and passing null gives up
// that pointer.
platform::Button* TextButton(GameObject& parent, std::string name, const Layout& layout, float captionSize,
                             std::function<void()> onClick, platform::Text** caption) {
  // The hit area stays even when the caption is empty; it is drawn clear.
  platform::Button* button =
      UiBuilder::MakeButton(parent, std::move(name), layout, UiBuilder::Box(Color::Clear()), std::move(onClick));
  platform::Text* label =
      UiBuilder::MakeLabel(button->GetGameObject(), "Caption", {}, Layout::Filling(), Type(captionSize, true, kInkSoft));
  if (caption != nullptr) *caption = label;
  return button;
}

// [SECTION] Icons

GameObject* CaptionPill(GameObject& parent, std::string name, std::string term, const Layout& layout, float fontSize) {
  // Half the height as radius makes the ends full half circles. A pill 60 high gets radius 30 and
  // a caption inset of 24 on each side.
  Image* pill = UiBuilder::MakeImage(parent, std::move(name), layout, UiBuilder::Rounded(kGlassDeep, layout.size.y * 0.5f));
  const float inset = layout.size.y * 0.4f;
  UiBuilder::MakeCaption(pill->GetGameObject(), "Caption", std::move(term), Layout::Filling(inset, 0.0f, inset, 0.0f),
                         OverWorld(fontSize));
  return &pill->GetGameObject();
}

Image* CrownIcon(GameObject& parent, std::string name, const Layout& layout, Color color) {
  // Corners as fractions of the rectangle, y upwards: the base from left to right, then the right,
  // middle and left tips with a notch between neighbours.
  const std::vector<Vector2> points = {{0.06f, 0.12f}, {0.94f, 0.12f}, {1.0f, 0.86f}, {0.72f, 0.52f},
                                       {0.5f, 0.96f},  {0.28f, 0.52f}, {0.0f, 0.86f}};
  return UiBuilder::MakeImage(parent, std::move(name), layout,
                              UiBuilder::Outlined(UiBuilder::Polygon(color, points), 3.0f, Darker(color, 0.72f)));
}

GameObject* CoinIcon(GameObject& parent, std::string name, const Layout& layout) {
  Image* coin = UiBuilder::MakeImage(parent, std::move(name), layout,
                                     UiBuilder::Outlined(UiBuilder::Circle(kGold), layout.size.x * 0.09f, kGoldDeep));
  // On a coin 100 wide and high, these insets leave an upright bar 40 by 56 in the middle.
  UiBuilder::MakeImage(coin->GetGameObject(), "Face", Layout::Filling(layout.size.x * 0.3f, layout.size.y * 0.22f,
                                                                      layout.size.x * 0.3f, layout.size.y * 0.22f),
                       UiBuilder::Rounded(kGoldDeep, layout.size.x * 0.08f));
  return &coin->GetGameObject();
}

GameObject* VideoIcon(GameObject& parent, std::string name, const Layout& layout, Color color) {
  Image* ring = UiBuilder::MakeImage(parent, std::move(name), layout,
                                     UiBuilder::Outlined(UiBuilder::Circle(Color::Clear()), layout.size.x * 0.1f, color));
  // The triangle's weight lies left of its box's centre, by about 0.04 of the ring's width; the
  // shift of 0.05 to the right makes it look centred.
  UiBuilder::MakeImage(ring->GetGameObject(), "Play",
                       Layout::Centered({layout.size.x * 0.05f, 0.0f}, layout.size * 0.46f),
                       UiBuilder::Polygon(color, {{0.12f, 0.0f}, {1.0f, 0.5f}, {0.12f, 1.0f}}));
  return &ring->GetGameObject();
}

Image* StarIcon(GameObject& parent, std::string name, const Layout& layout, Color color) {
  return UiBuilder::MakeImage(parent, std::move(name), layout,
                              UiBuilder::Outlined(UiBuilder::Polygon(color, art::StarPoints(5, 0.46f)), 2.5f,
                                                  Darker(color, 0.75f)));
}

GameObject* GearIcon(GameObject& parent, std::string name, const Layout& layout, Color color, Color hole) {
  Image* gear = UiBuilder::MakeImage(parent, std::move(name), layout,
                                     UiBuilder::Polygon(color, art::StarPoints(8, 0.74f)));
  // The hole is a painted disc, not an opening, so its colour should match the surface behind the
  // gear.
  UiBuilder::MakeImage(gear->GetGameObject(), "Hole", Layout::Centered({}, layout.size * 0.34f), UiBuilder::Circle(hole));
  return &gear->GetGameObject();
}

GameObject* HeartIcon(GameObject& parent, std::string name, const Layout& layout, Color color) {
  Image* heart = UiBuilder::MakeImage(parent, std::move(name), layout,
                                      UiBuilder::Outlined(UiBuilder::Polygon(color, art::HeartPoints()), 3.0f,
                                                          Darker(color, 0.7f)));
  return &heart->GetGameObject();
}

GameObject* ClockIcon(GameObject& parent, std::string name, const Layout& layout, Color color) {
  Image* face = UiBuilder::MakeImage(parent, std::move(name), layout,
                                     UiBuilder::Outlined(UiBuilder::Circle(Color::Clear()), layout.size.x * 0.11f, color));
  const float s = layout.size.x;
  // Each hand pivots on its inner end and is pulled back by half its thickness, so the two overlap
  // in a square on the centre. At width 100 the minute hand runs from 5 below the centre to 29
  // above, and the hour hand from 5 left to 21 right, showing three o'clock.
  Layout hand = Layout::Pinned({0.5f, 0.5f}, {}, {s * 0.1f, s * 0.34f});
  hand.pivot = {0.5f, 0.0f};
  hand.position = {0.0f, -s * 0.05f};
  UiBuilder::MakeImage(face->GetGameObject(), "Minute", hand, UiBuilder::Rounded(color, s * 0.05f));
  Layout hour = Layout::Pinned({0.5f, 0.5f}, {}, {s * 0.26f, s * 0.1f});
  hour.pivot = {0.0f, 0.5f};
  hour.position = {-s * 0.05f, 0.0f};
  UiBuilder::MakeImage(face->GetGameObject(), "Hour", hour, UiBuilder::Rounded(color, s * 0.05f));
  return &face->GetGameObject();
}

}  // namespace deepdrill::ui
