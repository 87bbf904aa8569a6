#pragma once
// The drill: its procedural rig (bones, slots, a skin for each of the catalogue, every animation) and the animator
// controller that drives it through the run. Authored once and shared by every drill the
// game shows (the play field and the skin previews of the UI).

#include <memory>
#include <string_view>

#include "platform/AnimatorController.h"
#include "platform/SkeletonData.h"

namespace deepdrill {

/// The drill's width at the reference screen (the character's sweep is half of it wide).
inline constexpr float kDrillWidthWorld = 0.6f;
/// How high the drill's origin rests above what stops it: the sweep's radius plus its
/// reach, both from the width. The bit's tip sits this far down.
inline constexpr float kDrillRestHeightWorld = kDrillWidthWorld * 0.5f + kDrillWidthWorld;
/// Standing (the bit folded away at the goal), the soles are this far under the origin.
inline constexpr float kDrillStandingSoleWorld = 0.32f;

/// Children of the drill's animated object that its animations switch: the dust the bit
/// throws up (emitting only while digging) and the bit's sparks (shown only while digging).
inline constexpr std::string_view kDrillDustName = "DigParticle";
inline constexpr std::string_view kDrillSparksName = "DrillParticle";

/// The drill's rig in world units (about 0.6 wide, the foot at the origin, the tip
/// pointing down), with a skin for each of the catalogue's, named by its index ("0",
/// "1"...), and the animations the controller plays.
std::shared_ptr<const platform::SkeletonData> DrillSkeletonData();

/// The drill's state machine: the idle, dig, fever, death, revive, arrival and
/// celebration states with their triggers and the events "dig_start" and "die_hole".
platform::AnimatorController DrillAnimatorController();

/// Names of the rig's animations, also the skeleton animations the controller's clips start.
namespace drillanim {
inline constexpr std::string_view kIdle = "idle";
inline constexpr std::string_view kIdle0 = "idle_0";
inline constexpr std::string_view kIdle1 = "idle_1";
inline constexpr std::string_view kIdle2 = "idle_2";
inline constexpr std::string_view kDigStart = "dig_start";
inline constexpr std::string_view kDig = "dig";
inline constexpr std::string_view kFever = "fever";
inline constexpr std::string_view kDie = "die";
inline constexpr std::string_view kDead = "dead";
inline constexpr std::string_view kRevive = "revive";
inline constexpr std::string_view kArriveDie = "arrive_die";
inline constexpr std::string_view kArrive = "arrive";
inline constexpr std::string_view kSuccess0 = "success_0";
inline constexpr std::string_view kSuccess1 = "success_1";
inline constexpr std::string_view kSuccess2 = "success_2";
}  // namespace drillanim

}  // namespace deepdrill
