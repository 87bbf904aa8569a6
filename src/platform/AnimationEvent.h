#pragma once
// AnimationEvent: a named moment of an animation. Clips of the animator and animations of
// a skeleton both raise them; both pass them on to the operations of their object.

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace deepdrill::platform {

class GameObject;

/// A moment of an animation (seconds from its start) and the operation it calls.
struct AnimationEvent {
  float timeSec = 0.0f;
  std::string name{};
};

/// Play time given as the start of an animation: events at time 0 count as passed.
inline constexpr double kAnimationEnteringSec = -1.0;

/// Appends to out, in the order they are met, the events an animation of lengthSec passes
/// while its play time moves from fromSec (exclusive; kAnimationEnteringSec to include the
/// start) to toSec (inclusive). A looping animation meets its events once per pass, the
/// event at time 0 again at every wrap; a non-looping one meets each event once, times
/// past its end counting as its end. Play times grow through loops (never wrapped).
void CollectCrossedEvents(std::span<const AnimationEvent> events, double lengthSec, bool loop, double fromSec,
                          double toSec, std::vector<const AnimationEvent*>& out);

/// Calls the operation named operation on every live component of target that offers it,
/// in component order, stopping if the object is destroyed or deactivated meanwhile.
/// Returns how many components offered it (0: nobody has it; nothing is called and
/// nothing asserts).
int SendAnimationEvent(GameObject& target, std::string_view operation);

}  // namespace deepdrill::platform
