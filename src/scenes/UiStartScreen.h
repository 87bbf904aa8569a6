#pragma once
// The start screen of the game scene: the title of each background, the level label, the
// best score, the start button between the missions and skins buttons (each with its news
// badge), the options button and the ranking panel.

#include "platform/GameObject.h"

namespace deepdrill {

class StartUI;

/// Number of background variants the start screen has a title for.
inline constexpr int kStartTitleCount = 2;

/// Builds the start screen as a child of parent (a rectangle covering the canvas), with
/// its StartUI filled in and its buttons wired; shown.
StartUI* BuildStartScreen(platform::GameObject& parent);

}  // namespace deepdrill
