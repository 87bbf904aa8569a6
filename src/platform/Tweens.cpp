#include "platform/Tweens.h"

#include <memory>
#include <utility>

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Sequence.h"
#include "platform/Transform.h"
#include "platform/TweenEngine.h"
#include "platform/TweenInternal.h"

namespace deepdrill::platform::Tweens {

namespace {

TweenEngine& CurrentEngine() { return Engine::Current().Tweens(); }

// Callers name T explicitly, since it cannot be deduced from a lambda. Returning the base type
// lets OnTransform and Add take this and a punch alike.
template <class T>
std::shared_ptr<TweenCore> MakeValue(std::function<T()> getter, std::function<void(T)> setter, T endValue,
                                     float durSec) {
  return std::make_shared<ValueTweenCore<T>>(std::move(getter), std::move(setter), endValue,
                                             static_cast<double>(durSec));
}

// The getters and setters below hold a raw transform: the link to its object is checked
// before every read and write, so they never run once the object is destroyed.
Tween OnTransform(Transform& transform, std::shared_ptr<TweenCore> core) {
  // Target and link serve different kills: the transform's address is what KillTweensOf(transform)
  // compares, while the link also lets the kill by object find the tween after SetTarget has
  // changed the target.
  core->target = &transform;
  core->links.push_back(transform.GetGameObject().LifetimeToken());
  return CurrentEngine().Add(std::move(core));
}

enum class Axis { X, Y, Z };

// Returns a reference into v, so one helper serves reading and writing; v must outlive its use.
// The getter in AxisTween returns a plain float copy, so nothing refers to its local vector
// afterwards.
float& AxisOf(Vector3& v, Axis axis) { return axis == Axis::X ? v.x : axis == Axis::Y ? v.y : v.z; }

// One axis of a transform's vector property, read through get and written through set.
Tween AxisTween(Transform& transform, Vector3 (Transform::*get)() const, void (Transform::*set)(Vector3), Axis axis,
                float endValue, float durSec) {
  // The closures outlive this call, so they copy the pointer.
  Transform* t = &transform;
  return OnTransform(transform, MakeValue<float>(
                                    [t, get, axis] {
                                      Vector3 v = (t->*get)();
                                      return AxisOf(v, axis);
                                    },
                                    [t, get, set, axis](float value) {
                                      // Reads the whole vector again on each write so that other
                                      // axes keep what was written meanwhile. With the position at
                                      // (1, 2, 3), a y tween writing 5 sets (1, 5, 3); if an x
                                      // tween has just moved x to 4, it sets (4, 5, 3). A vector
                                      // cached at the start would undo the x move.
                                      Vector3 v = (t->*get)();
                                      AxisOf(v, axis) = value;
                                      (t->*set)(v);
                                    },
                                    endValue, durSec));
}

// The getter and setter must belong to the same space: reading local and writing world would shift
// the two axes that should stay put.
Tween WorldAxis(Transform& transform, Axis axis, float endValue, float durSec) {
  return AxisTween(transform, &Transform::Position, &Transform::SetPosition, axis, endValue, durSec);
}

Tween LocalAxis(Transform& transform, Axis axis, float endValue, float durSec) {
  return AxisTween(transform, &Transform::LocalPosition, &Transform::SetLocalPosition, axis, endValue, durSec);
}

Tween ScaleAxis(Transform& transform, Axis axis, float endValue, float durSec) {
  return AxisTween(transform, &Transform::LocalScale, &Transform::SetLocalScale, axis, endValue, durSec);
}

}  // namespace

Tween MoveTo(Transform& transform, Vector3 endValue, float durSec) {
  Transform* t = &transform;
  return OnTransform(transform, MakeValue<Vector3>([t] { return t->Position(); },
                                                   [t](Vector3 v) { t->SetPosition(v); }, endValue, durSec));
}

Tween MoveXTo(Transform& transform, float endValue, float durSec) {
  return WorldAxis(transform, Axis::X, endValue, durSec);
}

Tween MoveYTo(Transform& transform, float endValue, float durSec) {
  return WorldAxis(transform, Axis::Y, endValue, durSec);
}

Tween MoveZTo(Transform& transform, float endValue, float durSec) {
  return WorldAxis(transform, Axis::Z, endValue, durSec);
}

Tween LocalMoveTo(Transform& transform, Vector3 endValue, float durSec) {
  Transform* t = &transform;
  return OnTransform(transform, MakeValue<Vector3>([t] { return t->LocalPosition(); },
                                                   [t](Vector3 v) { t->SetLocalPosition(v); }, endValue, durSec));
}

Tween LocalMoveXTo(Transform& transform, float endValue, float durSec) {
  return LocalAxis(transform, Axis::X, endValue, durSec);
}

Tween LocalMoveYTo(Transform& transform, float endValue, float durSec) {
  return LocalAxis(transform, Axis::Y, endValue, durSec);
}

Tween LocalMoveZTo(Transform& transform, float endValue, float durSec) {
  return LocalAxis(transform, Axis::Z, endValue, durSec);
}

Tween ScaleTo(Transform& transform, Vector3 endValue, float durSec) {
  Transform* t = &transform;
  return OnTransform(transform, MakeValue<Vector3>([t] { return t->LocalScale(); },
                                                   [t](Vector3 v) { t->SetLocalScale(v); }, endValue, durSec));
}

Tween ScaleTo(Transform& transform, float endValue, float durSec) {
  return ScaleTo(transform, Vector3{endValue, endValue, endValue}, durSec);
}

Tween ScaleXTo(Transform& transform, float endValue, float durSec) {
  return ScaleAxis(transform, Axis::X, endValue, durSec);
}

Tween ScaleYTo(Transform& transform, float endValue, float durSec) {
  return ScaleAxis(transform, Axis::Y, endValue, durSec);
}

Tween ScaleZTo(Transform& transform, float endValue, float durSec) {
  return ScaleAxis(transform, Axis::Z, endValue, durSec);
}

Tween LocalRotateTo(Transform& transform, float zDegrees, float durSec) {
  Transform* t = &transform;
  return OnTransform(transform, MakeValue<float>([t] { return t->LocalRotation().ZDegrees(); },
                                                 [t](float deg) { t->SetLocalRotation(Quaternion::Euler(0, 0, deg)); },
                                                 zDegrees, durSec));
}

Tween PunchScale(Transform& transform, Vector3 punch, float durSec, int vibrato, float elasticity) {
  Transform* t = &transform;
  return OnTransform(transform, std::make_shared<PunchTweenCore>([t] { return t->LocalScale(); },
                                                                 [t](Vector3 v) { t->SetLocalScale(v); }, punch,
                                                                 static_cast<double>(durSec), vibrato, elasticity));
}

// With no target or link, the kills by transform or object miss this tween until SetTarget or
// SetLink is called; KillAll still reaches it.
Tween To(std::function<float()> getter, std::function<void(float)> setter, float endValue, float durSec) {
  return CurrentEngine().Add(MakeValue<float>(std::move(getter), std::move(setter), endValue, durSec));
}

Tween To(std::function<Vector3()> getter, std::function<void(Vector3)> setter, Vector3 endValue, float durSec) {
  return CurrentEngine().Add(MakeValue<Vector3>(std::move(getter), std::move(setter), endValue, durSec));
}

// Clamping applies to the written value, not to the running sum: Incremental rounds from 0.2 to
// 0.6 end at 0.6, then 1.0, and the third, heading for 1.4, stays at 1.
Tween To(std::function<Color()> getter, std::function<void(Color)> setter, Color endValue, float durSec) {
  return CurrentEngine().Add(MakeValue<Color>(std::move(getter), std::move(setter), endValue, durSec));
}

// The engine drives the sequence from here on, while it is still empty, so add its items before
// the next Update. The typed pointer is kept because Add returns a plain Tween handle.
Sequence CreateSequence() {
  auto core = std::make_shared<SequenceCore>();
  CurrentEngine().Add(core);
  return Sequence(std::move(core));
}

// Matches by target alone; a To tween merely linked to the object needs the overload below.
int KillTweensOf(Transform& transform, bool complete) { return CurrentEngine().KillTweensOf(transform, complete); }

int KillTweensOf(GameObject& gameObject, bool complete) {
  return CurrentEngine().KillTweensOf(gameObject, complete);
}

int KillTarget(const void* target, bool complete) { return CurrentEngine().KillTarget(target, complete); }

void KillAll(bool complete) { CurrentEngine().KillAll(complete); }

}  // namespace deepdrill::platform::Tweens
