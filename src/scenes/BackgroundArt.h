#pragma once
// The scenery of the game scene: the earth tiles of the shaft with their three layers of
// stones, and the two skies over the surface (a sunny day, and open space for the cosmic
// skins), each with drifting and bobbing decorations and its own music.

#include "platform/GameObject.h"
#include "platform/Ref.h"

namespace deepdrill::platform {
class Camera;
}  // namespace deepdrill::platform

namespace deepdrill {

class BackgroundManager;

/// World y of the ground's surface, where the drill stands on the start screen; the
/// shaft's first row lies two units below it.
inline constexpr float kSurfaceY = 2.58f;
/// Depth of the earth tiles (the background's far plane) and of the sky in front of them.
inline constexpr float kEarthDepthZ = 10.0f;
inline constexpr float kSkyDepthZ = 8.0f;

/// Builds the background under a new root object and returns its manager, set up with
/// mainCamera, the tiles, the tinted layers and both variants (camera and score colours,
/// music of GameSounds). padScreen picks the sky's scale the manager will apply, so that
/// the decorations wrap at the right width.
BackgroundManager* BuildBackground(platform::Camera& mainCamera, bool padScreen);

}  // namespace deepdrill
