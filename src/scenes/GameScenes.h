#pragma once
// The scenes of the game by build index, and the builders that author them.

namespace deepdrill {

inline constexpr int kGameSceneIndex = 1;

/// Registers every scene's builder with the current engine.
void RegisterGameScenes();

/// Builds the game scene: the camera and the game controller.
void BuildGameScene();

}  // namespace deepdrill
