#pragma once
// The player's drill as it stands in the game scene: the character with its rig and
// animator, dust, sparks, fever glow, smoke and fire, the hole it leaves when it dies,
// its HP label with the punch, the HP-loss and block-hit effects, the floating heal
// numbers, the markers of its free room and the top-ranker halo.

#include "platform/Math.h"

namespace deepdrill::platform {
class Camera;
}  // namespace deepdrill::platform

namespace deepdrill {

class CameraShake;
class Character;

/// How many of each pooled effect the drill carries.
inline constexpr int kHPLossEffectCount = 5;
inline constexpr int kBlockHitEffectCount = 6;
inline constexpr int kHealTextCount = 3;

/// Builds the drill at position (world units; the rig's origin) as a new root object and
/// returns its Character with every reference set. inputCamera converts the finger's
/// screen points (and gives the free room's edges); shake is the camera's wobble.
Character* BuildDrillCharacter(platform::Vector3 position, platform::Camera& inputCamera, CameraShake* shake);

}  // namespace deepdrill
