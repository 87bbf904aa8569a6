#pragma once
// Icons of the mission screen, the skin shop and their buttons on the start screen, drawn
// from shapes like the shared ones of the UI style; each fills its rectangle.

#include <string>

#include "platform/GameObject.h"
#include "platform/Math.h"
#include "scenes/UiStyle.h"

namespace deepdrill::ui {

/// An arrow pointing left: "back".
platform::Image* BackArrowIcon(platform::GameObject& parent, std::string name, const Layout& layout,
                               platform::Color color);
/// A pennant on a pole: missions.
platform::GameObject* FlagIcon(platform::GameObject& parent, std::string name, const Layout& layout,
                               platform::Color cloth, platform::Color pole);
/// A t-shirt: skins.
platform::Image* ShirtIcon(platform::GameObject& parent, std::string name, const Layout& layout,
                           platform::Color color);
/// A check mark alone.
platform::Image* CheckIcon(platform::GameObject& parent, std::string name, const Layout& layout,
                           platform::Color color);
/// A check mark on a disc: done.
platform::GameObject* CheckDiscIcon(platform::GameObject& parent, std::string name, const Layout& layout,
                                    platform::Color disc, platform::Color mark);
/// A red dot with an exclamation mark, for a badge on a button's corner.
platform::GameObject* AlertBadge(platform::GameObject& parent, std::string name, const Layout& layout);
/// A triangle pointing left or right, for a pager's step buttons.
platform::Image* PointerIcon(platform::GameObject& parent, std::string name, const Layout& layout,
                             platform::Color color, bool left);

}  // namespace deepdrill::ui
