#pragma once
// The scenes of the game by build index: the boot scene with the splash, then the game.
// Below every folder that loads or registers a scene, so none of them reaches up for it.

namespace deepdrill {

inline constexpr int kBootSceneIndex = 0;
inline constexpr int kGameSceneIndex = 1;

}  // namespace deepdrill
