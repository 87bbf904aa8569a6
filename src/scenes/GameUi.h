#pragma once
// The user interface of the game scene: the root canvas with the start screen, the HUD,
// the result screen, the mission screen, the skin shop, the level-clear overlay, the popup
// parent with the popup templates and the black cover above everything, each wired to the
// components that drive it.

namespace deepdrill {

class UIManager;

/// Builds the game scene's root canvas and every screen, overlay and popup template under
/// it in the current engine, sets every field of the UI manager and of the screens it owns,
/// and returns the manager. Its celebration burst (Particle_Firecracker) is left for the
/// scene to set. Call once per build of the game scene, inside the scene's build.
UIManager* BuildGameUi();

}  // namespace deepdrill
