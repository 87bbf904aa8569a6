#pragma once
// The world half of the game scene: cameras, scenery, the drill with its tail, the shaft's
// generator with its templates, the colour sets, and the start-HP sign on the surface.

#include "platform/GameObject.h"

namespace deepdrill::platform {
class ParticleSystem;
class TextMesh;
}  // namespace deepdrill::platform

namespace deepdrill {

class CameraManager;
class Character;
class MapColorManager;
class PatternSpawner;

/// Where the start screen looks and how the run start moves from there (world units).
/// The camera hangs under a holder so that the run start's climb to its local play height
/// (7.37) starts where the start screen already is: no jump when play begins.
inline constexpr float kCameraStartY = 3.3f;
inline constexpr float kCameraPlayLocalY = 7.37f;
inline constexpr float kCameraHolderY = kCameraStartY - kCameraPlayLocalY;
inline constexpr float kCameraStartSize = 3.0f;
/// The size the run settles at, which also lays out the shaft's five columns.
inline constexpr float kCameraPlaySize = 5.0f;
/// Depth of the drill and its tail: in front of blocks (-5) and the goal (-4.9).
inline constexpr float kDrillDepthZ = -6.0f;

/// What the rest of the scene needs from the world.
struct WorldParts {
  Character* character = nullptr;
  CameraManager* camManager = nullptr;
  MapColorManager* colorManager = nullptr;
  PatternSpawner* spawner = nullptr;
  platform::TextMesh* startHPText = nullptr;
  platform::GameObject* infinityHPIcon = nullptr;
  platform::ParticleSystem* firecracker = nullptr;
};

/// Builds the world in the current engine, inside the game scene's build; the screen's
/// resolution factor (ResolutionManager, deltaY) places the drill on the surface.
/// A ResolutionManager must already exist.
WorldParts BuildWorld();

}  // namespace deepdrill
