#pragma once
// The builders that author the game's scenes, registered under their build indices.

#include "game/SceneIndices.h"

namespace deepdrill {

/// Registers the game with the current engine: what it tells the engine of itself (its
/// layers, its store, its overlay captions: RegisterGameWithEngine) and every scene's builder.
void RegisterGameScenes();

/// Builds the boot scene: a black camera and the splash canvas with the logo and its cover.
void BuildBootScene();

/// Builds the game scene: the screen adaptation, the sound manager, the game controller,
/// the user interface and the world (cameras, scenery, drill, shaft), wired together.
void BuildGameScene();

}  // namespace deepdrill
