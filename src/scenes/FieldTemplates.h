#pragma once
// Templates of the objects the shaft is made of: numbered blocks, heal pickups, wall
// segments, the goal line with its floor, the drill's tail, and the coin bursts.
// Sizes are world units at the reference screen; each template scales itself to the
// screen (ResolutionObject) as the drill does.

#include "platform/Template.h"

namespace deepdrill {

/// Below the goal row: the top of the floor the drill lands on.
inline constexpr float kGoalFloorDepthWorld = 2.4f;

/// A numbered block: an Obstacle on layer "Block" with its body, number and star marker.
platform::Template BlockTemplate();
/// A heal pickup: a HealObject on layer "healObj", a heart with its value.
platform::Template HealTemplate();
/// A wall segment: a LineObject whose long and short pieces stand on layer "Line", each
/// with three looks (steel, wood, crystal).
platform::Template WallSegmentTemplate();
/// The goal: a checkered line on layer "GoalLine", a golden floor with its landing line on
/// "GoalEffectLine" (set deep enough that the drill, resting the usual height above it,
/// stands on the floor with its bit buried), the "goal_floor" marker where the drill's
/// origin then is, and the covers tinted with the stage's earth. The floor is drawn in
/// front of the drill.
platform::Template GoalLineTemplate();
/// One segment of the drill's tail: the dug tunnel left behind, each later segment a
/// little narrower than the one before.
platform::Template TailSegmentTemplate();
/// A burst of coins flying up from where it is made.
platform::Template CoinBurstTemplate(int coinCount);

}  // namespace deepdrill
