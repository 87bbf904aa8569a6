#pragma once
// The mission screen: the title with a back button over the list of the missions as tiles
// in rows of three, in a scroll view the screen fits between the title and the bottom of
// the safe area; and the start panel that takes the list's place once a mission is
// confirmed (its description, and a press anywhere starts the run).

#include "catalogue/MissionCV.h"
#include "platform/GameObject.h"

namespace deepdrill {

class MissionUI;

/// Tiles in a row of the list, and rows (every mission has its tile).
inline constexpr int kMissionTilesPerRow = 3;
inline constexpr int kMissionRowCount = MissionCV::FullCount / kMissionTilesPerRow;
static_assert(kMissionRowCount * kMissionTilesPerRow == MissionCV::FullCount);

/// Builds the mission screen as a child of canvas (the root canvas's object, covering the
/// screen) with its MissionUI, rows and tiles filled in and every press wired; tile n
/// (1-based) is the object "OpenMission<n>". Hidden until the UI manager opens it.
MissionUI* BuildMissionScreen(platform::GameObject& canvas);

}  // namespace deepdrill
