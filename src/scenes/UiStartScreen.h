#pragma once
// The start screen of the game scene: the title of each background, the level label, the
// best score, the start button between the missions and skins buttons (each with its news
// badge), the options button and the ranking panel.

#include "platform/GameObject.h"

namespace deepdrill {

class StartUI;

/// Number of background variants the start screen has a title for.
inline constexpr int kStartTitleCount = 2;

/// The start screen's frame: a safe-area rectangle filling parent, holding a group that
/// hangs from the top and one that stands on the bottom, each shrinking towards its own
/// edge on a pad. Screens laid over the start screen's scene (the mission start panel) use
/// the same frame so their parts keep clear of the drill the same way.
struct StartScreenFrame {
  platform::GameObject* safe = nullptr;
  platform::GameObject* top = nullptr;
  platform::GameObject* bottom = nullptr;
};
StartScreenFrame BuildStartScreenFrame(platform::GameObject& parent);

/// Builds the start screen as a child of parent (a rectangle covering the canvas), with
/// its StartUI filled in and its buttons wired; shown.
StartUI* BuildStartScreen(platform::GameObject& parent);

}  // namespace deepdrill
