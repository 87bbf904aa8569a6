#pragma once
// The scenes of the game by build index, and the builders that author them.

namespace deepdrill {

inline constexpr int kBootSceneIndex = 0;
inline constexpr int kGameSceneIndex = 1;

/// Registers every scene's builder with the current engine.
void RegisterGameScenes();

/// Builds the boot scene: a black camera and the splash canvas with the logo and its cover.
void BuildBootScene();

/// Builds the game scene: the screen adaptation, the sound manager, the game controller,
/// the user interface and the world (cameras, scenery, drill, shaft), wired together.
void BuildGameScene();

}  // namespace deepdrill
