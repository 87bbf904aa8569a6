#pragma once
// Tweens: the creators game code calls. Each makes a tween in the current engine's
// TweenEngine (Engine::Current().Tweens()) that first moves at the next tween step, reads
// its start value when it starts (after its delay) and ends exactly on its end value.
// Tweens of a transform target that transform and die with its object.

#include <functional>

#include "platform/Math.h"
#include "platform/Tween.h"

namespace deepdrill::platform {

class GameObject;
class Sequence;
class Transform;

namespace Tweens {

/// Moves the world position to endValue over durSec.
Tween MoveTo(Transform& transform, Vector3 endValue, float durSec);
/// Moves the world x only; y and z stay free for others to change meanwhile.
Tween MoveXTo(Transform& transform, float endValue, float durSec);
/// Moves the world y only.
Tween MoveYTo(Transform& transform, float endValue, float durSec);
/// Moves the world z only.
Tween MoveZTo(Transform& transform, float endValue, float durSec);
/// Moves the local position (canvas units for UI) to endValue over durSec.
Tween LocalMoveTo(Transform& transform, Vector3 endValue, float durSec);
/// Moves the local x only.
Tween LocalMoveXTo(Transform& transform, float endValue, float durSec);
/// Moves the local y only.
Tween LocalMoveYTo(Transform& transform, float endValue, float durSec);
/// Moves the local z only.
Tween LocalMoveZTo(Transform& transform, float endValue, float durSec);
/// Scales the local scale to endValue over durSec.
Tween ScaleTo(Transform& transform, Vector3 endValue, float durSec);
/// Scales all three local axes to endValue.
Tween ScaleTo(Transform& transform, float endValue, float durSec);
/// Scales the local x only.
Tween ScaleXTo(Transform& transform, float endValue, float durSec);
/// Scales the local y only.
Tween ScaleYTo(Transform& transform, float endValue, float durSec);
/// Scales the local z only.
Tween ScaleZTo(Transform& transform, float endValue, float durSec);
/// Turns the local rotation about z to zDegrees (from its current angle in (-180, 180]);
/// the object ends up turned about z alone.
Tween LocalRotateTo(Transform& transform, float zDegrees, float durSec);
/// Wobbles the local scale about its start by punch: vibrato half swings, the swings back
/// past the start scaled by elasticity (0..1), fading out to exactly the start scale.
Tween PunchScale(Transform& transform, Vector3 punch, float durSec, int vibrato = 10, float elasticity = 1.0f);

/// Moves a float read through getter to endValue, writing through setter. Not bound to
/// any object: SetLink it to the owner of what the setter writes.
Tween To(std::function<float()> getter, std::function<void(float)> setter, float endValue, float durSec);
/// The same for a vector.
Tween To(std::function<Vector3()> getter, std::function<void(Vector3)> setter, Vector3 endValue, float durSec);
/// The same for a colour (components kept in [0, 1]).
Tween To(std::function<Color()> getter, std::function<void(Color)> setter, Color endValue, float durSec);

/// A new empty sequence in the current engine.
Sequence CreateSequence();

/// Kills the tweens of the transform (in sequences too); with complete they first finish.
int KillTweensOf(Transform& transform, bool complete = false);
/// Kills the tweens of the object, of its transform and those linked to it.
int KillTweensOf(GameObject& gameObject, bool complete = false);
/// Kills the tweens whose target (SetTarget) is target.
int KillTarget(const void* target, bool complete = false);
/// Kills every tween of the current engine.
void KillAll(bool complete = false);

}  // namespace Tweens

}  // namespace deepdrill::platform
