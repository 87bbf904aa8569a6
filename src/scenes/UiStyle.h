#pragma once
// The look every screen and popup of the game shares: the palette, the type, the panels,
// buttons and icons drawn from shapes, and the wiring of a button to a component's
// operation.

#include <functional>
#include <string>

#include "platform/GameObject.h"
#include "platform/Math.h"
#include "platform/Ref.h"
#include "platform/Shape.h"
#include "platform/UiBuilder.h"

namespace deepdrill::platform {
class Button;
class Image;
class Text;
}  // namespace deepdrill::platform

namespace deepdrill::ui {

using Layout = platform::UiBuilder::Layout;
using LabelStyle = platform::UiBuilder::LabelStyle;

// [palette]
inline constexpr platform::Color kInk = platform::Color::FromHex(0x27313D);      // text on light panels
inline constexpr platform::Color kInkSoft = platform::Color::FromHex(0x667384);  // secondary text
inline constexpr platform::Color kPanel = platform::Color::FromHex(0xFFFFFF);
inline constexpr platform::Color kPanelRim = platform::Color::FromHex(0xE2E7ED);
inline constexpr platform::Color kWell = platform::Color::FromHex(0xF1F4F8);  // sunken strip on a panel
inline constexpr platform::Color kPrimary = platform::Color::FromHex(0xF26A14);
inline constexpr platform::Color kPrimaryTop = platform::Color::FromHex(0xFF9A3D);
inline constexpr platform::Color kVideo = platform::Color::FromHex(0x17A865);
inline constexpr platform::Color kVideoTop = platform::Color::FromHex(0x34CF85);
inline constexpr platform::Color kSecondary = platform::Color::FromHex(0xE6EBF1);
inline constexpr platform::Color kGold = platform::Color::FromHex(0xFFC83D);
inline constexpr platform::Color kGoldDeep = platform::Color::FromHex(0xE09A12);
inline constexpr platform::Color kOn = platform::Color::FromHex(0x2FB36E);
inline constexpr platform::Color kOff = platform::Color::FromHex(0xC3CBD5);
inline constexpr platform::Color kAlert = platform::Color::FromHex(0xFF3B3B);
inline constexpr platform::Color kTextOutline = platform::Color::FromHex(0x121821, 0.9f);  // text over the shaft
inline constexpr platform::Color kDim = platform::Color::FromHex(0x0A0E13, 0.62f);        // behind popups
inline constexpr platform::Color kGlass = platform::Color::FromHex(0x0E131A, 0.5f);       // pills over the shaft
// A pill under a lone caption: dark enough that white type reads even over a white block.
inline constexpr platform::Color kGlassDeep = platform::Color::FromHex(0x0E131A, 0.64f);

/// c with its colour channels scaled by factor (a rim or a shade of the same hue).
inline constexpr platform::Color Darker(platform::Color c, float factor) {
  return {c.r * factor, c.g * factor, c.b * factor, c.a};
}

// [measures] canvas units
inline constexpr float kPanelRadius = 36.0f;
inline constexpr float kButtonRadius = 30.0f;
inline constexpr float kShadowDrop = 8.0f;

/// A label look: size, weight, colour and alignment.
LabelStyle Type(float fontSize, bool bold, platform::Color color,
                platform::TextAnchor alignment = platform::TextAnchor::MiddleCenter);
/// White bold type with a dark rim, readable on any colour of the shaft.
LabelStyle OverWorld(float fontSize, platform::TextAnchor alignment = platform::TextAnchor::MiddleCenter);

/// A rectangle holding a soft shadow and a face of shape (made in that order, so what is
/// added to the holder later lies on the face); the face is returned through faceImage.
platform::GameObject* Raised(platform::GameObject& parent, std::string name, const Layout& layout,
                             platform::ShapeStyle face, float dropUnits, platform::Image** faceImage);
/// A white rounded panel with its soft shadow; content added to it lies on the panel.
platform::GameObject* Panel(platform::GameObject& parent, std::string name, const Layout& layout);
/// A full-screen dim that swallows every press under a popup or a screen.
platform::Image* Backdrop(platform::GameObject& parent, platform::Color color = kDim);
/// A raised rounded button (shaded from bottom to top) with its shadow, and a bold caption
/// bound to captionTerm (none when empty) filling it; the face takes the presses.
platform::Button* RaisedButton(platform::GameObject& parent, std::string name, const Layout& layout,
                               platform::Color bottom, platform::Color top, std::string captionTerm,
                               float captionSize, std::function<void()> onClick);
/// A button drawn as its caption alone (a secondary choice under a main button); the
/// caption label is made with it and returned through caption.
platform::Button* TextButton(platform::GameObject& parent, std::string name, const Layout& layout,
                             float captionSize, std::function<void()> onClick, platform::Text** caption);

/// A caption in white type on a dark pill filling layout, readable over whatever lies
/// under it (the shaft's blocks, confetti); the pill is returned and the caption, bound to
/// term, is its child, fontSize high and inset from the pill's round ends.
platform::GameObject* CaptionPill(platform::GameObject& parent, std::string name, std::string term,
                                  const Layout& layout, float fontSize);

// [icons] each fills its rectangle
platform::Image* CrownIcon(platform::GameObject& parent, std::string name, const Layout& layout,
                           platform::Color color = kGold);
platform::GameObject* CoinIcon(platform::GameObject& parent, std::string name, const Layout& layout);
/// A play mark in a ring: "watch a video".
platform::GameObject* VideoIcon(platform::GameObject& parent, std::string name, const Layout& layout,
                                platform::Color color);
platform::Image* StarIcon(platform::GameObject& parent, std::string name, const Layout& layout,
                          platform::Color color);
platform::GameObject* GearIcon(platform::GameObject& parent, std::string name, const Layout& layout,
                               platform::Color color, platform::Color hole);
platform::GameObject* HeartIcon(platform::GameObject& parent, std::string name, const Layout& layout,
                                platform::Color color);
platform::GameObject* ClockIcon(platform::GameObject& parent, std::string name, const Layout& layout,
                                platform::Color color);

/// A press handler that runs method on target while target lives.
template <class T>
std::function<void()> Calls(T* target, void (T::*method)()) {
  platform::Ref<T> ref(target);
  return [ref, method] {
    if (T* live = ref.Get()) (live->*method)();
  };
}

/// A press handler that runs method(argument) on target while target lives.
template <class T, class A>
std::function<void()> Calls(T* target, void (T::*method)(A), A argument) {
  platform::Ref<T> ref(target);
  return [ref, method, argument] {
    if (T* live = ref.Get()) (live->*method)(argument);
  };
}

}  // namespace deepdrill::ui
