#pragma once
// The physics layers the game's objects sit on: the drill sweeps for blocks and wall lines
// while it passes through heals and the goal.

#include <array>
#include <string_view>

namespace deepdrill {

/// The physics layer of each kind of object. Scenes set layers by index, so a layer is only
/// ever appended, never moved.
enum GameLayer : int {
  kDefaultLayer = 0,
  kBlockLayer = 1,
  kLineLayer = 2,
  kHealLayer = 3,
  kGoalLineLayer = 4,
  kGoalEffectLineLayer = 5,
  kUiLayer = 6,
};

/// The layers' names, by index.
inline constexpr std::array<std::string_view, kUiLayer + 1> kGameLayerNames = {
    "Default", "Block", "Line", "healObj", "GoalLine", "GoalEffectLine", "UI",
};

}  // namespace deepdrill
